// The E1 device layer over libE1_Impressora.so.01: options, the connection, the model record, the mapping of
// vendor results to answer codes, and the status, drawer and description operations.
#include "e1.h"

#include <cstdio>
#include <cstring>

#include "pvfpbase.h"
#include "pvktrcb.h"

namespace e1 {

// The layer starts closed, with no page mode, no lines waiting and no valid record, so the first
// modelo_ok after an opening builds the record.
Estado estado = {{}, {"E1NF", "libE1_Impressora.so.01", 20, nullptr}, false, false, 0, false, {}};

namespace {

// Indexed by opcoes.modelo; the fields are name, normal columns, condensed columns, cutter and
// feed lines before the cut. Every row lists 64 condensed columns, which modelo_ok caps at 58.
constexpr Modelo kModelos[] = {
    {"i9", 48, 64, 2, 2},      {"i8", 48, 64, 1, 4},      {"i7 Plus", 48, 64, 2, 2},    {"i7", 48, 64, 2, 2},
    {"ix", 48, 64, 2, 2},      {"MP-4200", 48, 64, 1, 1}, {"MP-4200 HS", 48, 64, 1, 1}, {"MP-2800", 48, 64, 2, 2},
};
constexpr int kNumModelos = sizeof kModelos / sizeof kModelos[0];
constexpr int kMaxColunasCondensado = 58;
constexpr int kMaxColunasNormal = 48;
// The value DISPIMP_numero_variante reports; the layer does not otherwise use it.
constexpr int kVariante = 82;
// Used for the serial speed when no speed option was given.
constexpr int kVelocidadePadrao = 9600;

using FnAbre = int(int, const char *, const char *, int);
using FnGaveta = int(int, int, int);

// Indexes outside 0..7 give null, which stops modelo_ok and makes abre use "i9".
const Modelo *modelo_configurado() {
  const int i = estado.opcoes.modelo;
  return i >= 0 && i < kNumModelos ? &kModelos[i] : nullptr;
}

// Passed to classifica as the action taken on a printer fault; the result of the close is
// discarded.
void fecha_na_falha() {
  int r = 0;
  chama_bruto<FnVoid>(kFechaConexao, r);
}

// The vendor's results: 1 to 62 are printer states that still print.
constexpr dispimp::Faixa kResultados[] = {
    {0, 62, KTRCB_OK}, {63, 0x7FFFFFFF, 39}, {-44, -44, 39}, {-19, -19, 39}, {-21, -21, 39}, {-9999, -9999, 39},
    {-18, -18, 37},    {-5, -5, 41},          {-6, -6, 41},   {-22, -22, 41}, {-3, -2, KTRCB_ARGUMENTO_INVALIDO},
};

}  // namespace

// classifica looks up the range holding r. For example, 5 maps to KTRCB_OK, 70 to 39, -5 to 41 and
// -2 to KTRCB_ARGUMENTO_INVALIDO.
int mapeia(int r) { return dispimp::classifica(r, kResultados, estado.aberta, fecha_na_falha); }

bool condensado() {
  const int i = estado.opcoes.modelo;
  // Models 0, 1, 5 and 6 (i9, i8, MP-4200 and MP-4200 HS) are always condensed, whatever the
  // option says.
  return estado.opcoes.condensado || i == 0 || i == 1 || i == 5 || i == 6;
}

int abre() {
  if (estado.aberta) return 0;
  // A new opening invalidates the record, so modelo_ok rebuilds it for the connection that
  // follows.
  estado.registro_valido = false;
  const Modelo *m = modelo_configurado();
  char nome[32];
  std::snprintf(nome, sizeof nome, "%s", m != nullptr ? m->nome : "i9");
  dispimp::remove_brancos_finais(nome);
  char porta[16] = "USB";
  int tipo = 1;
  int parametro = 0;
  if (!estado.opcoes.porta_usb) {
    const int p = KTRCB_pega_porta_serial();
    // Serial ports 1 to 8 map to ttyS0 to ttyS7, and any other value maps to ttyS0. For example,
    // port 3 becomes /dev/ttyS2 with type 2.
    std::snprintf(porta, sizeof porta, "/dev/ttyS%d", p >= 1 && p <= 8 ? p - 1 : 0);
    tipo = 2;
    parametro = estado.opcoes.veloc_dada ? estado.opcoes.veloc_serial : kVelocidadePadrao;
  }
  const int r = chama<FnAbre>(kAbreConexao, tipo, static_cast<const char *>(nome), static_cast<const char *>(porta),
                              parametro);
  // chama maps the vendor result, so only a mapped 0, meaning a raw result from 0 to 62, marks the
  // connection as open.
  if (r == 0) estado.aberta = true;
  return r;
}

void fecha() {
  if (!estado.aberta) return;
  int r = 0;
  chama_bruto<FnVoid>(kFechaConexao, r);
  estado.aberta = false;
}

bool modelo_ok() {
  if (estado.registro_valido) return true;
  // The record is built only on an open connection, so callers fall back to their defaults while
  // the layer is closed.
  if (!estado.aberta) return false;
  const Modelo *m = modelo_configurado();
  if (m == nullptr) return false;
  Registro &reg = estado.registro;
  std::snprintf(reg.nome, sizeof reg.nome, "%s", m->nome);
  dispimp::remove_brancos_finais(reg.nome);
  const bool c = condensado();
  // For example, an i9 in condensed mode takes 64 capped to 58 columns, and an MP-2800 in normal
  // mode keeps 48.
  reg.colunas = c ? (m->colunas_condensado < kMaxColunasCondensado ? m->colunas_condensado : kMaxColunasCondensado)
                  : (m->colunas_normal < kMaxColunasNormal ? m->colunas_normal : kMaxColunasNormal);
  reg.guilhotina = m->guilhotina;
  reg.avanco_corte = m->avanco_corte;
  // No reader and no option bits, so DISPIMP_recursos and DISPIMP_tem_cheque answer 0 for every
  // model.
  reg.leitor = 0;
  reg.opcoes = 0;
  estado.registro_valido = true;
  // Condensed models get this spacing call each time the record is built after an opening; its
  // result is ignored.
  if (c) chama<FnInt>(kEspacamento, 38);
  return true;
}

}  // namespace e1

using e1::estado;

extern "C" {

int DISPIMP_tratou_argumento(const char *opcao) {
  // Every option, even a null one, is reported as handled.
  if (opcao != nullptr) dispimp::trata_opcao(estado.opcoes, opcao);
  return 1;
}

void DISPIMP_inicia(void) {
  e1::abre();
  KTRCB_atualiza_textos_dispositivo();
}

void DISPIMP_escalador(void) {}

int DISPIMP_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  return KTRCB_processa_comando(codigo, texto, resposta, tam_resposta, nullptr);
}

// Without a record, the column count falls back to 58.
int DISPIMP_colunas(void) { return e1::modelo_ok() ? estado.registro.colunas : e1::kColunasPadrao; }

int DISPIMP_numero_variante(void) { return e1::kVariante; }

int DISPIMP_recursos(void) { return e1::modelo_ok() ? estado.registro.opcoes : 0; }

int DISPIMP_tem_cheque(void) { return DISPIMP_recursos() & 0x01; }

int DISPIMP_tem_guilhotina(void) { return e1::modelo_ok() ? estado.registro.guilhotina : 0; }

// Without a record, one feed line is used before a cut.
int DISPIMP_linhas_antes_corte(void) { return e1::modelo_ok() ? estado.registro.avanco_corte : 1; }

int DISPIMP_tem_cmc7(void) { return e1::modelo_ok() ? estado.registro.leitor : 0; }

void DISPIMP_nome_modelo(char *buffer, int tamanho) {
  if (buffer == nullptr || tamanho <= 0) return;
  std::snprintf(buffer, static_cast<size_t>(tamanho), "%s", e1::modelo_ok() ? estado.registro.nome : "");
}

void DISPIMP_texto_recursos(char *buffer, int tamanho) {
  if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
}

int DISPIMP_estado_papel(void) {
  const int politica = estado.opcoes.papel;
  // Policy 2 never queries the printer and always reports paper present.
  if (politica == 2) return 0;
  int r = 0;
  // A failed opening or status call reports paper present.
  if (e1::abre() != 0 || e1::chama_bruto<e1::FnInt>(e1::kStatus, r, 3) != 0) return 0;
  // Status 6 is a paper end only under policy 1. Under any other policy it is only a notice, and
  // the answer stays 0.
  if (r == 6) {
    if (politica == 1) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Papel no fim");
      return 1;
    }
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel");
    return 0;
  }
  return r == 7 ? 1 : 0;
}

int DISPIMP_byte_estado(void) {
  int gaveta = 0;
  if ((estado.opcoes.flags & e1::kLerGaveta) != 0) {
    e1::abre();
    int r = 0;
    if (e1::chama_bruto<e1::FnInt>(e1::kStatus, r, 1) == 0 && r == 1) gaveta = 1;
    if (estado.opcoes.inverte_gaveta) gaveta ^= 1;
  }
  // The byte is 124, plus 1 for the drawer, plus 2 for paper. For example, with the flag set, the
  // drawer at 1 and a paper end, it is 127; the drawer is read only when FLAGS= has kLerGaveta.
  return 124 + gaveta + (DISPIMP_estado_papel() != 0 ? 2 : 0);
}

void DISPIMP_abre_gaveta(void) {
  e1::abre();
  // If the call with first argument 0 fails, it is repeated with 1.
  if (e1::chama<e1::FnGaveta>(e1::kAbreGaveta, 0, 25, 25) != 0) e1::chama<e1::FnGaveta>(e1::kAbreGaveta, 1, 25, 25);
}

// The E1 printers have no slip station, cheque printer or CMC-7 reader.
int DISPIMP_prepara_autenticacao(int, int, int, int flag) {
  // The layer stores the column count, or 48 without a record, and 13 or 1 depending on the flag.
  // No slip is ever prepared.
  KTRCB_guarda_autenticacao(e1::modelo_ok() ? estado.registro.colunas : 48, flag != 0 ? 13 : 1);
  return 0;
}

int DISPIMP_imprime_autenticacao(const char *) { return 0; }

int DISPIMP_imprime_cheque(const char *, const char *, const char *, const char *, const char *, const char *) {
  return 0;
}

int DISPIMP_le_cmc7(char *) {
  (void)DISPIMP_tem_cmc7();
  return 1;
}

}  // extern "C"
