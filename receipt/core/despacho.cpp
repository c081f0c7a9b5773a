// The command table of the native codes '0' to 'y', the dispatcher that runs one handler, and the command
// intake that every device layer shares (free text lines, native commands, the changed-state mark).
#include <array>
#include <cstring>

#include "dia.h"
#include "dispimp.h"
#include "documento.h"
#include "informacao.h"
#include "memoria_fiscal.h"
#include "nucleo.h"

namespace ktrcb {

namespace {

// Commands that never change the state, so never cause a write-back.
constexpr const char kSoLeitura[] = "056ABJKPQRSTUXY]eklmpvwy";

// The handlers by code; the codes that are not supported answer 15.
constexpr std::array<Comando, kComandos> tabela() {
  // Every slot starts as cmd_nao_suportado, so a code inside the table's range that the list below
  // leaves out, such as 'C', 'I' or 'M', reaches that handler and not an empty slot.
  std::array<Comando, kComandos> t{};
  for (auto &c : t) c = cmd_nao_suportado;
  const struct {
    char codigo;
    Comando comando;
  } kComandosServidos[] = {
      {'0', cmd_informacao},          {'1', cmd_inicio_dia},           {'2', cmd_reinicia},
      {'3', cmd_leitura_x},           {'4', cmd_reducao_z},            {'5', cmd_status},
      {'6', cmd_cabecalho},           {'7', cmd_abre_comprovante},     {'8', cmd_abre_cupom},
      {'9', cmd_termina},             {':', cmd_cancela_documento},    {';', cmd_registra_item},
      {'<', cmd_desconto_item},       {'>', cmd_referencia_memoria},   {'?', cmd_abre_vinculado},
      {'@', cmd_cancela_anterior},    {'A', cmd_nada},                 {'B', cmd_pode_cancelar},
      {'D', cmd_inicializa_mf},       {'E', cmd_fiscaliza_mf},         {'F', cmd_registra_estabelecimento},
      {'G', cmd_leitura_mf_datas},    {'H', cmd_leitura_mf_crz},       {'J', cmd_linhas_estabelecimento},
      {'K', cmd_nada},                {'L', cmd_intervencao},          {'N', cmd_verifica_linha_livre},
      {'O', cmd_total},               {'P', cmd_memoria},              {'Q', cmd_contadores_mf},
      {'R', cmd_relogio},             {'S', cmd_sensores},             {'T', cmd_gaveta},
      {'U', cmd_avanca},              {'V', cmd_recarrega_estabelecimento}, {'W', cmd_nomeia},
      {'X', cmd_le_estabelecimento},  {'Y', cmd_le_evento},            {'Z', cmd_aliquota},
      {'[', cmd_verifica_pagina},     {'\\', cmd_horario_verao},       {']', cmd_pode_registrar},
      {'^', cmd_desconto_subtotal},   {'_', cmd_grava_byte},           {'c', cmd_acerta_relogio},
      {'d', cmd_cancela_item},        {'e', cmd_consulta_item},        {'f', cmd_acrescimo_subtotal},
      {'g', cmd_linhas_descricao},    {'h', cmd_subtotal},             {'i', cmd_pagamento},
      {'j', cmd_troco},               {'k', cmd_cheque},               {'n', cmd_autentica},
      {'o', cmd_linhas_fechamento},   {'p', cmd_le_registro_curto},    {'q', cmd_leitura_mf_curta},
      {'r', cmd_linha_cabecalho},     {'s', cmd_acrescimo_item},       {'v', cmd_le_cmc7},
      {'w', cmd_codigo_barras},       {'x', cmd_desconto_item_numero}, {'y', cmd_extendido},
  };
  // The slot is the code's offset from '0'. For example, ';' lands in slot 11 and 'y' in slot 73,
  // so kComandos must be at least 74 for every listed code to fit.
  for (const auto &c : kComandosServidos) t[static_cast<size_t>(c.codigo - '0')] = c.comando;
  return t;
}

// The table is built once at compile time, so despacha does no lookup beyond one array index.
constexpr std::array<Comando, kComandos> kTabela = tabela();

}  // namespace

// Reads n decimal digits at the cursor. When so_digitos reports anything other than 0, the cursor
// does not move and valor is untouched. For example, "0415" with n = 4 gives 415 and moves four
// characters.
bool Cursor::digitos(int n, int &valor) {
  if (so_digitos(p_, n) != 0) return false;
  valor = 0;
  // The digits build up left to right: "07" gives 0*10+0 = 0, then 0*10+7 = 7.
  for (int i = 0; i < n; ++i) valor = valor * 10 + (p_[i] - '0');
  p_ += n;
  return true;
}

bool Cursor::dois_digitos(int &n) { return digitos(2, n); }

bool Cursor::quatro_digitos(int &n) { return digitos(4, n); }

// The answer lives in the shared nucleo buffer. A null pointer or a length of zero or less clears
// it instead of copying.
void define_resposta(const void *bytes, int n) {
  if (bytes == nullptr || n <= 0) {
    nucleo.tam_resposta = 0;
    return;
  }
  // An answer longer than the buffer is cut to KTRCB_TAM_RESPOSTA bytes, not refused.
  if (n > KTRCB_TAM_RESPOSTA) n = KTRCB_TAM_RESPOSTA;
  std::memcpy(nucleo.resposta, bytes, static_cast<size_t>(n));
  nucleo.tam_resposta = n;
}

int despacha(int indice, const char *texto) {
  // The previous command's answer is dropped first, so a handler that sets none leaves an empty
  // answer.
  define_resposta(nullptr, 0);
  // An index out of range is refused before the pre-command checks, so those checks do not run for
  // it.
  if (indice < 0 || indice >= kComandos) return KTRCB_NAO_SUPORTADO;
  Cursor argumento(texto);
  // These checks run before every handler, even the read-only ones, and the intervention check can
  // itself set estado_alterado.
  verifica_fim_intervencao();
  atualiza_consistencia();
  return kTabela[static_cast<size_t>(indice)](argumento);
}

// Zero is tested before strchr because strchr would match the string's terminating NUL and report
// code 0 as read-only.
bool altera_estado(int codigo) {
  return codigo <= 0 || codigo > 127 || std::strchr(kSoLeitura, codigo) == nullptr;
}

}  // namespace ktrcb

using namespace ktrcb;

int KTRCB_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta,
                           int (*linha_livre)(const char *texto, int expandido)) {
  // The answer is cleared here as well because the path for a code below '0' that is not a free
  // line never calls despacha.
  define_resposta(nullptr, 0);
  int r = KTRCB_NAO_SUPORTADO;
  // A null text is treated as empty, so the handlers and strnlen below always receive a string.
  if (texto == nullptr) texto = "";
  // With flag 0, only the pending-document test of KTRCB_prepara_comando runs.
  KTRCB_prepara_comando(0);
  if (codigo < '0') {
    if (codigo == KTRCB_LINHA_LIVRE || codigo == KTRCB_LINHA_EXPANDIDA) {
      // A free line first runs the 'N' handler, and the line prints only when that handler answers
      // OK.
      r = despacha(kIndiceN, texto);
      if (r == KTRCB_OK) {
        // Any answer set by 'N' is dropped, so a free line returns no answer.
        define_resposta(nullptr, 0);
        const bool expandida = codigo == KTRCB_LINHA_EXPANDIDA;
        // The width is clamped to 0..kMaxColunas so linha cannot overflow. An expanded line gets
        // half the width: 48 columns print at most 24 characters.
        int largura = DISPIMP_colunas();
        if (largura > kMaxColunas) largura = kMaxColunas;
        if (largura < 0) largura = 0;
        if (expandida) largura /= 2;
        char linha[kMaxColunas + 1];
        // strnlen stops at the width even when the text has no NUL within it, and memcpy copies
        // only those n bytes.
        const size_t n = strnlen(texto, static_cast<size_t>(largura));
        std::memcpy(linha, texto, n);
        linha[n] = '\0';
        (linha_livre != nullptr ? linha_livre : DISPIMP_imprime_linha)(linha, expandida ? 1 : 0);
      }
    }
  } else {
    // A native code maps to index codigo - '0', so 'y' is 73. Codes above the last slot are
    // refused by despacha.
    r = despacha(codigo - '0', texto);
    // Only a successful command outside kSoLeitura sets the mark. A failure leaves the mark as it
    // was.
    if (r == KTRCB_OK && altera_estado(codigo)) nucleo.estado_alterado = true;
  }
  // The caller's buffer must hold up to KTRCB_TAM_RESPOSTA bytes. Nothing is copied when the
  // answer is empty.
  if (resposta != nullptr && nucleo.tam_resposta > 0) {
    std::memcpy(resposta, nucleo.resposta, static_cast<size_t>(nucleo.tam_resposta));
  }
  if (tam_resposta != nullptr) *tam_resposta = nucleo.tam_resposta;
  return r;
}

namespace ktrcb {

// The handler placed in every slot the table does not list.
int cmd_nao_suportado(Cursor &) { return KTRCB_NAO_SUPORTADO; }

}  // namespace ktrcb
