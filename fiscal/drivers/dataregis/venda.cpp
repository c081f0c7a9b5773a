// The Dataregis sale receipt: items sent at once; the subtotal discount, the payments and their messages kept in
// the persistent block and sent at the closing in a fixed order, the block written after every step so that a
// closing cut by a failure resumes where it stopped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataregis_internal.h"
#include "fpminimas.h"
#include "pvfpbase.h"
#include "pvnvstate.h"

namespace dataregis {

namespace {

constexpr int kTamMensagem = 246;
constexpr int kMaxCorrida = 75;

// A width of 0 makes item, payment and message calls refuse or do nothing.
int colunas() { return ECFDREG_colunas_ecf; }

// The block written now (also marked changed for the application).
void salva() {
  // Marked first, since the save only writes a block flagged as changed.
  marca_alterado();
  NVCTRL_salva_se_alterado(reinterpret_cast<NVCTRL *>(&ECFIF_nvmem));
}

// Discount and total restart as 14 zeros; a non-empty discount still goes out with the first
// payment at the closing. Estado 1 is an open sale, 4 and 5 a non-fiscal document, 0 closed.
void limpa_venda(uint8_t estado) {
  DREG_BLOCO &b = bloco();
  b.proximo_pagamento = 0;
  b.enviados = 0;
  b.registrados = 0;
  std::memset(b.desconto, '0', 14);
  b.desconto[14] = '\0';
  std::memset(b.total, '0', 14);
  b.total[14] = '\0';
  std::memset(b.pagamentos, 0, sizeof b.pagamentos);
  std::memset(b.publicidade, 0, sizeof b.publicidade);
  std::memset(b.mensagens, 0, sizeof b.mensagens);
  b.estado = estado;
  marca_alterado();
}

// The description or a descriptive line appended while the running length is at most 75, then blanks up to the
// description width (or to 76 once past it).
void acrescenta_descricao(char *arg, char **cursor, const char *texto, int largura) {
  char *c = *cursor;
  // Copying stops once the running length passes 75, so the argument holds at most 76 characters
  // here. Widths count from the start of arg: after a code "000123 ", a 10-character description
  // ends at 17 and is padded to 36.
  for (const char *t = texto; *t != '\0' && c - arg <= kMaxCorrida; ++t) *c++ = *t;
  const int alvo = c - arg <= largura ? largura : kMaxCorrida + 1;
  while (c - arg < alvo) *c++ = ' ';
  *c = '\0';
  *cursor = c;
}

// The status read at the closing: 0 and *aberto (a receipt or document stands open), 11, or the read's failure.
int status_de_fechamento(bool *aberto) {
  // A status answer under 6 bytes gives FALHA_GERAL. An 'N' at position 1 or a 'P' at position 5
  // gives 11. Otherwise a receipt counts as open when position 0 is V, F or I.
  const int r = ECFDREG_exec('R');
  if (r != 0) return r;
  const char *s = ECFIF_buffer_protocolo;
  if (ECFIF_tam_resposta_ecf < 6) return FALHA_GERAL;
  if (s[1] == 'N' || s[5] == 'P') return 11;
  *aberto = s[0] == 'V' || s[0] == 'F' || s[0] == 'I';
  return 0;
}

}  // namespace

void limpa_venda_e_abre(uint8_t estado) { limpa_venda(estado); }
void salva_bloco() { salva(); }

}  // namespace dataregis

using namespace dataregis;

extern "C" {

FPMINIMAS_DEFINE_INIC_VENDA_TXT()

int ECFIF_inicio_venda(void) {
  // State 1, so the subtotal discount is accepted and the first item moves the state to 2.
  limpa_venda(1);
  return 0;
}

int DREGLOCAL_registra_item(int, int letra, const char *codigo, const char *descricao, const char *tributo,
                            const char *quantidade, const char *preco, const char *desconto, int flag) {
  // An item needs a known column width and a tax code.
  if (colunas() == 0 || tributo == nullptr || *tributo == '\0') return FALHA_ARGUMENTO;
  DREG_BLOCO &b = bloco();
  const int trib = std::atoi(tributo);
  const bool servico = trib >= 90 && trib <= 99;
  const int n_codigo = codigo != nullptr ? static_cast<int>(std::strlen(codigo)) : 0;
  // A code past the running limit would leave no room for the description: refused.
  if (n_codigo >= kMaxCorrida) return FALHA_ARGUMENTO;
  // Codes of 7 or more characters, and any code with a service tax (90 to 99), keep their own
  // length, so an empty service code sends no code field. Other codes become 6 zero-padded digits:
  // "1" gives "000001 ".
  const int largura = n_codigo >= 7 || servico ? n_codigo : 6;
  char arg[256];
  char *c = arg;
  *c = '\0';
  if (largura > 0) {
    campo(&c, codigo != nullptr ? codigo : "", CAMPO_ZEROS | CAMPO_DIREITA | CAMPO_COMPLETO, largura);
    *c++ = ' ';
    *c = '\0';
  }
  const bool com_descritiva = b.descritivas[0][0] != 0 || b.descritivas[1][0] != 0;
  // Pending descriptive lines widen the description field from 36 to 40.
  const int largura_desc = com_descritiva ? 40 : 36;
  if (descricao != nullptr && *descricao != '\0') {
    while (*descricao == ' ') ++descricao;
    acrescenta_descricao(arg, &c, descricao, largura_desc);
    for (auto &slot : b.descritivas) {
      if (slot[0] != 0) acrescenta_descricao(arg, &c, reinterpret_cast<const char *>(slot + 1), largura_desc);
    }
  }
  // Fixed fields: tax 2, quantity 6, price 9 and discount 4, numbers zero-filled at the right.
  // Price "1000" gives "000001000", and a null discount gives "0000".
  campo(&c, tributo, CAMPO_COMPLETO, 2);
  campo(&c, quantidade, CAMPO_ZEROS | CAMPO_DIREITA | CAMPO_COMPLETO, 6);
  campo(&c, preco, CAMPO_ZEROS | CAMPO_DIREITA | CAMPO_COMPLETO, 9);
  campo(&c, desconto, CAMPO_ZEROS | CAMPO_DIREITA | CAMPO_COMPLETO, 4);
  if (letra == 'a') {
    *c++ = flag != 0 ? 'A' : 'T';
    *c = '\0';
  }
  if (!versao_03()) {
    // Firmware other than 03 sends a two-digit unit. 126 becomes 00, and other values are taken
    // modulo 100 made non-negative, so -5 becomes 95.
    const int u = ECFDREG_tipo_unidade == 126 ? 0 : (ECFDREG_tipo_unidade % 100 + 100) % 100;
    const char unidade[3] = {static_cast<char>('0' + u / 10), static_cast<char>('0' + u % 10), '\0'};
    campo(&c, unidade, CAMPO_COMPLETO, 2);
  }
  // An empty stretch of the description where the printer expects text is marked.
  if (c - arg >= 24 && std::strspn(arg + 13, " ") >= 11) arg[13] = '_';
  // The descriptive lines are used up by this item whether or not the printer takes it.
  std::memset(b.descritivas, 0, sizeof b.descritivas);
  marca_alterado();
  const int r = ECFDREG_exec_argum(letra, arg);
  // The state moves from opened to with items (1 to 2, or 4 to 5) only when the command succeeds.
  if (r == 0) {
    if (b.estado == 1) b.estado = 2;
    else if (b.estado == 4) b.estado = 5;
    marca_alterado();
  }
  return r;
}

int ECFDREG_registra_item(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                          const char *preco) {
  return DREGLOCAL_registra_item(-1, 'A', codigo, descricao, tributo, quantidade, preco, nullptr, 0);
}
int ECFDREG_registra_item_desc(const char *codigo, const char *descricao, const char *tributo,
                               const char *quantidade, const char *preco, const char *desconto) {
  return DREGLOCAL_registra_item(-1, 'A', codigo, descricao, tributo, quantidade, preco, desconto, 0);
}
int ECFDREG_registra_item_3casas(const char *codigo, const char *descricao, const char *tributo,
                                 const char *quantidade, const char *preco, const char *desconto, int flag) {
  return DREGLOCAL_registra_item(-1, 'a', codigo, descricao, tributo, quantidade, preco, desconto, flag);
}
int ECFDREG_canc_item(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                      const char *preco) {
  if (!versao_03() && !versao_05()) return FALHA_NAO_SUPORTADO;
  return DREGLOCAL_registra_item(-1, 'b', codigo, descricao, tributo, quantidade, preco, nullptr, 0);
}
int ECFDREG_n_registra_item(int, const char *codigo, const char *descricao, const char *tributo,
                            const char *quantidade, const char *preco) {
  return ECFDREG_registra_item(codigo, descricao, tributo, quantidade, preco);
}
int ECFDREG_n_registra_item_desc(int, const char *codigo, const char *descricao, const char *tributo,
                                 const char *quantidade, const char *preco, const char *desconto) {
  return ECFDREG_registra_item_desc(codigo, descricao, tributo, quantidade, preco, desconto);
}
int ECFDREG_n_registra_item_3casas(int, const char *codigo, const char *descricao, const char *tributo,
                                   const char *quantidade, const char *preco, const char *desconto, int flag) {
  return ECFDREG_registra_item_3casas(codigo, descricao, tributo, quantidade, preco, desconto, flag);
}
int ECFDREG_n_canc_item(int, const char *codigo, const char *descricao, const char *tributo,
                        const char *quantidade, const char *preco) {
  return ECFDREG_canc_item(codigo, descricao, tributo, quantidade, preco);
}

int ECFIF_desconto_subtot(const char *valor) { return ECFDREG_desc_subtotal(valor); }

int ECFDREG_desc_subtotal(const char *valor) {
  DREG_BLOCO &b = bloco();
  // Only while a sale is open. Calls add up, so "100" then "50" keeps 150 for the closing.
  if (b.estado != 1 && b.estado != 2) return FALHA_GERAL;
  if (valor == nullptr || *valor == '\0') return FALHA_ARGUMENTO;
  const int64_t soma = valor_14(b.desconto) + valor_14(valor);
  escreve_14(b.desconto, soma);
  marca_alterado();
  return 0;
}

int ECFDREG_pagamento(int forma, const char *valor, const char *mensagem1, const char *mensagem2) {
  if (!versao_03() && !versao_05()) return FALHA_NAO_SUPORTADO;
  DREG_BLOCO &b = bloco();
  // Payments are only recorded here; they are sent at the closing.
  if (b.registrados >= ECFDREG_MAX_PAGAMENTOS) return FALHA_FORA;
  if (forma < 1 || forma > 20 || valor == nullptr || colunas() == 0) return FALHA_ARGUMENTO;
  DREG_PAGAMENTO &p = b.pagamentos[b.registrados];
  char t[15];
  const int64_t v = valor_14(valor);
  escreve_14(t, v);
  // Forms 1 to 20 are stored as two digits of forma-1: 1 gives "00", 12 gives "11".
  p.forma[0] = static_cast<char>('0' + (forma - 1) / 10);
  p.forma[1] = static_cast<char>('0' + (forma - 1) % 10);
  std::memcpy(p.valor, t, 14);
  p.autenticacoes = 0;
  ++b.registrados;
  escreve_14(b.total, valor_14(b.total) + v);
  // Each non-empty message takes the first free slot, with byte 0 marking it used and the text
  // from byte 1. When no slot is free, the message is dropped.
  for (const char *m : {mensagem1, mensagem2}) {
    if (m == nullptr || *m == '\0') continue;
    for (auto &slot : b.mensagens) {
      if (slot[0] != 0) continue;
      char *c = reinterpret_cast<char *>(slot + 1);
      campo(&c, m, CAMPO_COMPLETO, colunas() < ECFDREG_TAM_SLOT - 2 ? colunas() : ECFDREG_TAM_SLOT - 2);
      slot[0] = 1;
      break;
    }
  }
  marca_alterado();
  return 0;
}

// Appends one line of colunas()+1 characters. The first is N for a blank line, E for a text that
// starts with '!' (sent without it), or S. Returns 1 only when the text is already at maximo; a
// line that would pass maximo is left out.
int DREGLOCAL_monta_mensagem(char *mensagem, const char *texto, int maximo) {
  const int n = static_cast<int>(std::strlen(mensagem));
  if (n >= maximo) return 1;
  const int linha = colunas() + 1;
  if (n + linha > maximo) return 0;  // a line that does not fit is dropped
  char *c = mensagem + n;
  if (texto == nullptr || *texto == '\0') {
    *c++ = 'N';
    campo(&c, "", CAMPO_COMPLETO, colunas());
  } else if (texto[0] == '!') {
    *c++ = 'E';
    campo(&c, texto + 1, CAMPO_COMPLETO, colunas());
  } else {
    *c++ = 'S';
    campo(&c, texto, CAMPO_COMPLETO, colunas());
  }
  return 0;
}

int ECFDREG_mensagem_publicitaria(void) {
  if (colunas() == 0) return FALHA_ARGUMENTO;
  DREG_BLOCO &b = bloco();
  char arg[kTamMensagem + 64] = "";
  for (auto &slot : b.mensagens) {
    if (slot[0] != 0) DREGLOCAL_monta_mensagem(arg, reinterpret_cast<const char *>(slot + 1), kTamMensagem);
  }
  for (auto &slot : b.publicidade) {
    if (slot[0] != 0) DREGLOCAL_monta_mensagem(arg, reinterpret_cast<const char *>(slot + 1), kTamMensagem);
  }
  // Blank lines are added while one more fits. At 40 columns each line is 41 characters, and six
  // make exactly 246.
  while (static_cast<int>(std::strlen(arg)) + colunas() + 1 <= kTamMensagem) {
    DREGLOCAL_monta_mensagem(arg, nullptr, kTamMensagem);
  }
  return ECFDREG_exec_argum('S', arg);
}

int ECFIF_fim_venda(void) {
  DREG_BLOCO &b = bloco();
  bool aberto = false;
  // A closing starts from the printer's status. If nothing is open, only the state is reset, which
  // ends a closing resumed after the receipt had already closed.
  int r = status_de_fechamento(&aberto);
  if (r != 0) return r;
  if (!aberto) {
    b.estado = 0;
    marca_alterado();
    return 0;
  }
  // The message is sent on every call that finds a receipt open, resumed ones included.
  r = ECFDREG_mensagem_publicitaria();
  if (r != 0) return r;
  const bool nao_fiscal = b.estado == 4 || b.estado == 5;
  // enviados is saved after each payment, so a resumed closing skips those already sent. A payment
  // found after the receipt has closed is counted as sent without a command.
  while (b.enviados < b.registrados && b.enviados < ECFDREG_MAX_PAGAMENTOS) {
    DREG_PAGAMENTO &p = b.pagamentos[b.enviados];
    r = status_de_fechamento(&aberto);
    if (r != 0) return r;
    if (!aberto) {
      ++b.enviados;
      salva();
      continue;
    }
    char arg[64];
    char *c = arg;
    campo(&c, std::string(p.forma, 2).c_str(), CAMPO_COMPLETO, 2);
    // Firmware other than 05 takes 18 blanks between form and value.
    if (!versao_05()) campo(&c, "", CAMPO_COMPLETO, 18);
    campo(&c, std::string(p.valor, 14).c_str(), CAMPO_COMPLETO, 14);
    // limpa_venda leaves the discount at zeros, not empty, so in a fiscal sale the first payment
    // always goes as 'c' carrying the discount. It is then emptied and saved, and the following
    // payments, or all of a non-fiscal document's, go as 'D'.
    if (nao_fiscal || b.desconto[0] == '\0') {
      r = ECFDREG_exec_argum('D', arg);
      if (r != 0) return r;
    } else {
      campo(&c, b.desconto, CAMPO_ZEROS | CAMPO_DIREITA | CAMPO_COMPLETO, 14);
      *c++ = 'D';
      *c = '\0';
      r = ECFDREG_exec_argum('c', arg);
      if (r != 0) return r;
      b.desconto[0] = '\0';
      salva();
    }
    // Queued authentications are printed one 'M' at a time, each decremented and saved, and the
    // result of 'M' is not checked.
    while (!modo_v03() && p.autenticacoes > 0) {
      ECFIF_avisa_txt_motivo(3, "AUTENTICACAO");
      ECFDREG_exec('M');
      ECFIF_avisa_txt_motivo(0, nullptr);
      --p.autenticacoes;
      salva();
    }
    ++b.enviados;
    salva();
  }
  b.estado = 0;
  marca_alterado();
  return 0;
}

int ECFIF_canc_cupom(void) {
  char vazias[kTamMensagem + 64] = "";
  if (colunas() > 0) {
    // A full blank message is sent first and its result ignored; then a zero payment in this
    // firmware's layout, then F.
    while (static_cast<int>(std::strlen(vazias)) + colunas() + 1 <= kTamMensagem) {
      DREGLOCAL_monta_mensagem(vazias, nullptr, kTamMensagem);
    }
    ECFDREG_exec_argum('S', vazias);
  }
  const int r = ECFDREG_exec_argum('D', versao_05() ? "0000000000000000" : "00                  00000000000000");
  if (r != 0) return r;
  return ECFDREG_exec('F');
}

// As the tests show, 'F' alone also cancels the receipt just closed.
int ECFIF_canc_anterior(void) { return ECFDREG_exec('F'); }

void ECFDREGAUX_limpa_linhas(uint8_t *linhas, int n) {
  if (linhas == nullptr || n < 1) return;
  std::memset(linhas, 0, static_cast<size_t>(n) * ECFDREG_TAM_SLOT);
  marca_alterado();
}

void ECFDREGAUX_guarda_linha(uint8_t *linhas, int capacidade, int linha, const char *texto) {
  if (colunas() == 0) return;
  const int largura = colunas() < ECFDREG_TAM_SLOT - 2 ? colunas() : ECFDREG_TAM_SLOT - 2;
  fpminimas::guarda_linha(linhas, capacidade, ECFDREG_TAM_SLOT, largura, linha, texto);
}

int ECFIF_descritivo(int linha, const char *texto) {
  // Two descriptive slots, used up by the next item; six publicity slots, sent with the closing
  // message.
  ECFDREGAUX_guarda_linha(&bloco().descritivas[0][0], 2, linha, texto);
  return 0;
}

int ECFIF_publicit(int linha, const char *texto) {
  ECFDREGAUX_guarda_linha(&bloco().publicidade[0][0], 6, linha, texto);
  return 0;
}

// Copies at most n characters, pads to n with preenche and terminates, so destino needs n+1 bytes.
void DREGLOCAL_completa_campo(char *destino, const char *origem, int preenche, int n) {
  if (destino == nullptr || n < 1) return;
  int i = 0;
  for (; origem != nullptr && origem[i] != '\0' && i < n; ++i) destino[i] = origem[i];
  for (; i < n; ++i) destino[i] = static_cast<char>(preenche);
  destino[n] = '\0';
}

void DREGLOCAL_troca_brancos(char *texto, int n, int caracter) {
  if (texto == nullptr) return;
  for (int i = 0; i < n && texto[i] != '\0'; ++i) {
    if (texto[i] == ' ') texto[i] = static_cast<char>(caracter);
  }
}

int ECFIF_autenticacao(const char *texto) {
  DREG_BLOCO &b = bloco();
  // A payment already recorded takes the authentication as a queued one for the closing. Without
  // one, 'M' runs now, and its result 1 counts as success.
  if (!modo_v03()) {
    if (b.registrados > 0) {
      ++b.pagamentos[b.registrados - 1].autenticacoes;
      marca_alterado();
      return 0;
    }
    const int r = ECFDREG_exec('M');
    return r == 1 ? 0 : r;
  }
  char arg[128];
  char *c = arg;
  // This mode sends 'U' with "C20" and the text cut to 117 and padded to 120, between the two
  // notices; the result is ignored and 0 returned.
  campo(&c, "C20", CAMPO_COMPLETO, 3);
  char t[118] = "";
  if (texto != nullptr) {
    std::strncpy(t, texto, 117);
    t[117] = '\0';
  }
  campo(&c, t, CAMPO_COMPLETO, 120);
  ECFIF_avisa_txt_motivo(3, "INSIRA DOCUMENTO");
  ECFDREG_exec_argum('U', arg);
  ECFIF_avisa_txt_motivo(0, nullptr);
  return 0;
}

}  // extern "C"
