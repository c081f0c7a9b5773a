// The document layer: the fiscal receipt (opening with the consumer's fields, items, adjustments, total,
// payments kept for linked documents, closing, cancellation), the non-fiscal document and its entries, the linked
// document and its reprint, the management report, and the lines and consumer fields kept in the persistent block
// until the printer needs them.
#include <cstdlib>
#include <cstring>

#include "fpcomum_exporta.h"
#include "ibm_interno.h"
#include "pvfpbase.h"

namespace ibm {

namespace {

// The status answer is accepted only at this length or more; le_status reads its bytes 38 and 51.
constexpr int kTamStatus = 77;
// The item count is the two bytes at 63, so the answer must have at least 65 bytes.
constexpr int kTamItens = 65;
// The payment form's answer must reach past byte 36, which IBMLOCAL_pagamento reads.
constexpr int kTamForma = 46;
// Returned for any answer shorter than the length its reader needs.
constexpr int kCurta = 30;
// Returned by abre_documento when the consumer buffer cannot be allocated.
constexpr int kSemMemoria = 44;
constexpr int kTentativasVinculado = 3;

// The steps ECFIF_repete replays.
enum : int32_t { REP_FIM_CNF = 1, REP_FIM_CNF_VINC = 2, REP_FIM_RELAT = 3, REP_FIM_VENDA = 4, REP_INICIA_CNF = 5,
                 REP_INICIO_VENDA = 6 };

// The text is left-aligned and padded to the full width.
void campo_esquerda(char **cursor, const char *texto, int largura) {
  fpcomum::formata_campo(cursor, texto, fpcomum::CAMPO_COMPLETO, largura, 0);
}

// A null text becomes a blank field of the same width. Any other text is right-aligned and
// zero-filled, so "150" in 8 gives "00000150".
void campo_zeros(char **cursor, const char *texto, int largura) {
  if (texto == nullptr) {
    campo_esquerda(cursor, nullptr, largura);
    return;
  }
  fpcomum::formata_campo(cursor, texto, fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO,
                         largura, 0);
}

// Skips leading "0"s, so "0012" gives "12" and "000" gives an empty text. Null stays null.
const char *sem_zeros(const char *texto) {
  if (texto == nullptr) return nullptr;
  while (*texto == '0') ++texto;
  return texto;
}

// Only the last two decimal digits are written, and there is no NUL: 7 gives "07", 123 gives "23".
void dois_digitos(char *saida, unsigned n) {
  saida[0] = static_cast<char>('0' + n / 10 % 10);
  saida[1] = static_cast<char>('0' + n % 10);
}

// Three digits with no NUL: 5 gives "005", 1234 gives "234".
void tres_digitos(char *saida, unsigned n) {
  saida[0] = static_cast<char>('0' + n / 100 % 10);
  dois_digitos(saida + 1, n);
}

// A value right-aligned in largura characters with its blanks turned into "0"; a longer one keeps its last
// characters.
void valor_alinhado(char *saida, const char *valor, int largura) {
  const char *t = valor != nullptr ? valor : "";
  char *cursor = saida;
  fpcomum::formata_campo(&cursor, t, fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO, largura, 0);
  // Only a value that fits has its padding blanks turned to "0": "150" in 8 gives "00000150".
  if (static_cast<int>(std::strlen(t)) <= largura) IBMLOCAL_troca_brancos(saida, largura, '0');
}

// The sequence is stored in 4 bytes, least significant first.
uint32_t sequencia(const IBMLOCAL_PAGAMENTO &p) {
  return static_cast<uint32_t>(numero_le(p.sequencia, 4));
}

// Writes the least significant byte first, the order numero_le reads back: 0x01020304 is stored as
// 04 03 02 01.
void grava_le(uint8_t *destino, uint32_t valor) {
  for (int i = 0; i < 4; ++i, valor >>= 8) destino[i] = static_cast<uint8_t>(valor & 0xFF);
}

// Clears the stored payments, their count and the payment counter, then marks the block changed.
void zera_pagamentos() {
  std::memset(IBMLOCAL_d.pagamentos, 0, sizeof IBMLOCAL_d.pagamentos);
  IBMLOCAL_d.qtd_pagamentos = 0;
  IBMLOCAL_d.contador_pagamentos = 0;
  marca_alterado();
}

// Clears all 8 promotional lines and the flag of an open non-fiscal document.
void limpa_publicidade() {
  fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(IBMLOCAL_d.publicit), 8);
  IBMLOCAL_d.cnf_aberto = 0;
  marca_alterado();
}

// A line of the attribute (2 plain, 30 expanded) and 48 characters: printed (234) or loaded (3 / 1).
int envia_linha(int comando, char atributo, const char *texto) {
  // The argument is 49 bytes: one attribute byte and 48 text characters.
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  char argumento[50];
  argumento[0] = atributo;
  char *cursor = argumento + 1;
  campo_esquerda(&cursor, texto, 48);
  // Only the loading command 3 is sent with modifier 1.
  return ECFIBM2_exec_argum_(comando, comando == 3 ? 1 : 0, argumento, 49);
}

// A text starting with "!" goes expanded, without the "!".
int comando_com_linha(int comando, const char *texto) {
  // For example, "!TOTAL" goes with attribute 30 as "TOTAL", and "TOTAL" goes with attribute 2.
  const bool expandido = texto != nullptr && texto[0] == '!';
  return envia_linha(comando, expandido ? 30 : 2, expandido ? texto + 1 : texto);
}

// Opening a receipt (command 1) or a non-fiscal document (161).
struct Abertura {
  // The printer command that opens the document.
  int comando;
  // The step ECFIF_repete replays when the opening fails.
  int32_t repeticao;
  uint8_t ok_zerando, ok_zerando_ate, ok, ok_ate;   // accepted transaction states after a refusal
  // A non-fiscal opening also sets cnf_aberto.
  bool cnf;
};

// A receipt opening is accepted in transaction states 16 to 19, and states 16 and 17 also reset
// the payment counts.
constexpr Abertura kCupom = {1, REP_INICIO_VENDA, 16, 17, 18, 19, false};
// A non-fiscal opening is accepted in states 32 to 35, and 32 and 33 also reset the payment
// counts.
constexpr Abertura kCnf = {161, REP_INICIA_CNF, 32, 33, 34, 35, true};

void dia_e_documento_abertos(const Abertura &a) {
  // Sets the day state to 2 and, for a non-fiscal document, its open flag.
  IBMLOCAL_d.dia = 2;
  if (a.cnf) IBMLOCAL_d.cnf_aberto = 1;
  marca_alterado();
}

int abre_documento(const Abertura &a, unsigned argumento, const char *f1, const char *f2, const char *f3) {
  // The replay step is cleared first, so a success or an accepted refusal leaves nothing to
  // replay.
  ECFIBMAUX_o_que_repetir = 0;
  // Holds the 129 characters of the three consumer fields (20 + 30 + 79) that are sent.
  char *buffer = static_cast<char *>(std::malloc(230));
  if (buffer == nullptr) return kSemMemoria;
  int r = IBMLOCAL_formata_dados_consumidor(buffer, f1, f2, f3);
  if (r == 0) r = ECFIBM2_exec_argum_(a.comando, 0, buffer, 129);
  std::free(buffer);
  const char *nome = a.cnf ? "inicia_cnf" : "inicia_cf";
  // The non-fiscal log lists the totalizer first, then the second, first and third fields.
  if (a.cnf) {
    log(LOG_ENTRADA, "inicia_cnf(%u,%s,%s,%s)=%d.", argumento, fpcomum::ou_null(f2), fpcomum::ou_null(f1),
        fpcomum::ou_null(f3), r);
  } else {
    log(LOG_ENTRADA, "inicia_cf(%s,%s,%s)=%d.", fpcomum::ou_null(f2), fpcomum::ou_null(f1), fpcomum::ou_null(f3), r);
  }
  if (r == 0) {
    fpcomum::identifica_consumidor(driver, 0, nullptr);
    // A real opening clears the stored payments.
    zera_pagamentos();
    dia_e_documento_abertos(a);
    return 0;
  }
  // After a refusal, the transaction state decides the result. If the printer already shows this
  // kind of document open, the refusal is taken as success. For example, a receipt refused in
  // state 17 returns 0 with the counts zeroed, but the stored payments are kept.
  uint8_t transacao = 0;
  if (le_status(true, nullptr, &transacao) == 0) {
    if (transacao == a.ok_zerando || transacao == a.ok_zerando_ate || transacao == a.ok || transacao == a.ok_ate) {
      log(LOG_ENTRADA, "%s()=%d, tratado como OK.", nome, r);
      if (transacao == a.ok_zerando || transacao == a.ok_zerando_ate) {
        IBMLOCAL_d.qtd_pagamentos = 0;
        IBMLOCAL_d.contador_pagamentos = 0;
      }
      dia_e_documento_abertos(a);
      return 0;
    }
  }
  // The replay step is set only when the refusal stands.
  ECFIBMAUX_o_que_repetir = a.repeticao;
  return r;
}

// The stored consumer fields, absent when empty.
const char *consumidor(const char *campo) { return campo[0] != '\0' ? campo : nullptr; }

// Closing a receipt (command 6, cancelled by 7) or a non-fiscal document (166, cancelled by 167).
struct Fechamento {
  // The closing and cancelling commands of the document.
  int comando, cancelamento;
  // The transaction states in which this document is open, and those in which the other kind is.
  uint8_t aberto_de, aberto_ate, outro_de, outro_ate;
  int32_t repeticao;
  const char *nome;
  // The closing of the other kind, called when that one is open.
  int (*outro)();
};

// The refusal of the last closing whose document was cancelled, and its replay step.
struct FechamentoCancelado {
  // Zero when no closing was cancelled.
  int32_t repeticao = 0;
  int resultado = 0;
};

FechamentoCancelado g_cancelado;

int fecha_documento(const Fechamento &f) {
  // Reset at every closing, so an earlier cancelled refusal is never reported for a later one.
  g_cancelado = {};
  uint8_t transacao = 0;
  // When the other kind of document is open, its closing runs instead. For example, fim_venda in
  // state 33 closes the non-fiscal document.
  if (le_status(true, nullptr, &transacao) == 0 && transacao >= f.outro_de && transacao <= f.outro_ate) {
    return f.outro();
  }
  ECFIBMAUX_o_que_repetir = 0;
  // Each promotional line marked 1 is loaded with command 3 before the closing. Load failures are
  // only logged.
  for (const IBMLOCAL_LINHA &l : IBMLOCAL_d.publicit) {
    if (l.usada != 1) continue;
    // One byte longer than the stored text and zero-filled, so the copy always ends with a NUL.
    char texto[sizeof l.texto + 1] = {};
    std::memcpy(texto, l.texto, sizeof l.texto);
    const int rl = IBMLOCAL_monta_e_carrega_uma_linha(texto);
    log(LOG_ENTRADA, "linha_da_mensagem(%s)=%d.", texto, rl);
  }
  int r = ECFIBM2_exec_(f.comando, 0);
  log(LOG_ENTRADA, "%s()=%d.", f.nome, r);
  if (r == 0) {
    limpa_publicidade();
    return 0;
  }
  if (le_status(true, nullptr, &transacao) == 0) {
    // State 0 means no document is open, so the closing took effect despite the error.
    if (transacao == 0) {
      log(LOG_ENTRADA, "%s()=%d, tratado como OK.", f.nome, r);
      limpa_publicidade();
      return 0;
    }
    // The document the printer refused to close is cancelled, and the refusal is what the caller learns: the
    // sale or entry it holds is gone.
    if (transacao >= f.aberto_de && transacao <= f.aberto_ate && ECFIBM2_exec_(f.cancelamento, 0) == 0) {
      log(LOG_ENTRADA, "%s()=%d, documento cancelado.", f.nome, r);
      limpa_publicidade();
      // Kept so that a replay of this closing answers with the same refusal.
      g_cancelado = {f.repeticao, r};
    }
  }
  // Set whenever the refusal stands, including when the document was cancelled.
  ECFIBMAUX_o_que_repetir = f.repeticao;
  return r;
}

// The two wrappers let each Fechamento point at the other kind's public closing.
int fecha_venda() { return ECFIF_fim_venda(); }
int fecha_cnf() { return ECFIF_fim_cnf(); }

// For a receipt: command 6, cancelled by 7, open in states 16 to 19; states 32 to 35 go to the
// non-fiscal closing.
constexpr Fechamento kFechaCupom = {6, 7, 16, 19, 32, 35, REP_FIM_VENDA, "fim_venda", &fecha_cnf};
constexpr Fechamento kFechaCnf = {166, 167, 32, 35, 16, 19, REP_FIM_CNF, "fim_cnf", &fecha_venda};

// Ends the step of a document that the printer reports as ended (state 0) after refusing it.
int termina(int comando, const char *nome, int32_t repeticao) {
  // Cleared first, so that only a standing refusal leaves a step to replay.
  ECFIBMAUX_o_que_repetir = 0;
  int r = ECFIBM2_exec_(comando, 0);
  log(LOG_ENTRADA, "%s()=%d.", nome, r);
  if (r != 0) {
    // Starts at 0xFF so that an unread state is never taken for 0.
    uint8_t transacao = 0xFF;
    if (le_status(true, nullptr, &transacao) == 0 && transacao == 0) {
      log(LOG_ENTRADA, "%s()=%d, tratado como OK.", nome, r);
      r = 0;
    }
  }
  if (r == 0) {
    // On success the non-fiscal document is no longer open, and the block is marked changed.
    IBMLOCAL_d.cnf_aberto = 0;
    marca_alterado();
  } else {
    ECFIBMAUX_o_que_repetir = repeticao;
  }
  return r;
}

// The linked document's command with the two digits of a payment's sequence, sent again while refused.
int vinculado(int modificador, uint32_t seq) {
  // Two digits and no NUL: sequence 7 sends "07", and 107 also sends "07".
  char argumento[2];
  dois_digitos(argumento, seq);
  return fpcomum::executa_retentando(driver, kTentativasVinculado,
                                     [&] { return ECFIBM2_exec_argum_(13, modificador, argumento, 2); });
}

// The argument is the three-digit item and the value in 8 digits, 11 bytes in all. Item 5 with
// "150" gives "00500000150". Callers use modifier 3 for a discount and 2 for a surcharge.
int ajuste_de_item(int modificador, int item, const char *valor) {
  char argumento[12];
  tres_digitos(argumento, static_cast<unsigned>(item));
  valor_alinhado(argumento + 3, valor, 8);
  return ECFIBM2_exec_argum_(211, modificador, argumento, 11);
}

// The value fills 13 digits: "150" gives "0000000000150".
int ajuste_de_subtotal(int modificador, const char *valor) {
  char argumento[14];
  valor_alinhado(argumento, valor, 13);
  return ECFIBM2_exec_argum_(217, modificador, argumento, 13);
}

}  // namespace

int falha_do_fechamento_cancelado() {
  // For example, a receipt closing cancelled with refusal r stores step 4 (REP_FIM_VENDA) and r.
  // Only while ECFIBMAUX_o_que_repetir is still 4 does this return r; otherwise it returns 0.
  return g_cancelado.repeticao != 0 && g_cancelado.repeticao == ECFIBMAUX_o_que_repetir ? g_cancelado.resultado : 0;
}

int le_numero_de_itens(int *itens) { return ECFIBMAUX_le_numero_de_itens(itens); }

int le_status(bool retentando, uint8_t *venda, uint8_t *transacao) {
  // Command 219 with modifier 0, retried only when asked.
  const int r = retentando ? ECFIBMAUX_executa_retentando_(219, 0) : ECFIBM2_exec_(219, 0);
  if (r != 0) return r;
  if (ECFIF_tam_resposta_ecf < kTamStatus) return kCurta;
  if (venda != nullptr) *venda = resposta()[38];
  if (transacao != nullptr) *transacao = resposta()[51];
  return 0;
}

char *campo_consumidor(int campo) {
  // Field numbers other than 1 and 2, including 0 and negatives, give the third field.
  switch (campo) {
    case 1: return IBMLOCAL_d.consumidor1;
    case 2: return IBMLOCAL_d.consumidor2;
    default: return IBMLOCAL_d.consumidor3;
  }
}

}  // namespace ibm

using namespace ibm;

FPCOMUM_DEFINE_LINHAS(ibm::driver, IBMLOCAL_d.publicit, IBMLOCAL_d.descritivas)

extern "C" {

void IBMLOCAL_troca_brancos(char *texto, int n, char caracter) {
  // Stops at n characters or at a NUL. A null text is left as it is.
  for (int i = 0; texto != nullptr && i < n && texto[i] != '\0'; ++i) {
    if (texto[i] == ' ') texto[i] = caracter;
  }
}

int IBMLOCAL_formata_dados_consumidor(char *buffer, const char *f1, const char *f2, const char *f3) {
  // Only a null buffer is refused. The fields take 20, 30 and 79 characters, the 129 that
  // abre_documento sends.
  if (buffer == nullptr) return ECFIF_ERRO_ARGUMENTO;
  char *cursor = buffer;
  campo_esquerda(&cursor, f1, 20);
  campo_esquerda(&cursor, f2, 30);
  campo_esquerda(&cursor, f3, 79);
  return 0;
}

int ECFIBM2_inicia_cf(const char *f1, const char *f2, const char *f3) { return abre_documento(kCupom, 0, f1, f2, f3); }

int ECFIF_inicio_venda(void) { return fpcomum::inicio_venda(driver, &ECFIBM2_inicia_cf); }

int ECFIF_inic_venda_txt(const char *texto) { return fpcomum::inic_venda_txt(driver, texto); }

int ECFIF_inicia_cnf(unsigned int totalizador) {
  log(LOG_ENTRADA, "inicia_cnf()...");
  // The totalizer is stored least significant byte first before the opening, whatever its result.
  grava_le(IBMLOCAL_d.arg_cnf, totalizador);
  marca_alterado();
  // Consumer fields left empty in the block go as absent.
  return abre_documento(kCnf, totalizador, consumidor(IBMLOCAL_d.consumidor1), consumidor(IBMLOCAL_d.consumidor2),
                        consumidor(IBMLOCAL_d.consumidor3));
}

int ECFIF_identifica_consumidor(int campo, const char *texto) {
  return fpcomum::identifica_consumidor(driver, campo, texto);
}

int ECFIF_suporta_id_consumidor(void) { return fpcomum::suporta_id_consumidor(driver); }

int ECFIBMAUX_esta_emitindo_cf(void) {
  uint8_t transacao = 0;
  // Returns 0 only for transaction states 32 to 35. A failed status read returns 1, so callers
  // then take the receipt commands.
  if (le_status(false, nullptr, &transacao) != 0) return 1;
  return transacao >= 32 && transacao <= 35 ? 0 : 1;
}

int ECFIBMAUX_le_numero_de_itens(int *itens) {
  // The count is read from the 219 / 5 answer, with retries, as two bytes at 63, most significant
  // first.
  const int r = ECFIBMAUX_executa_retentando_(219, 5);
  if (r != 0) return r;
  if (ECFIF_tam_resposta_ecf < kTamItens) return kCurta;
  if (itens != nullptr) *itens = static_cast<int>(numero(63, 2));
  return 0;
}

int IBMLOCAL_monta_e_imprime_uma_linha(const char *texto) { return comando_com_linha(234, texto); }

int IBMLOCAL_monta_e_carrega_uma_linha(const char *texto) { return comando_com_linha(3, texto); }

int IBMLOCAL_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                           const char *preco, const char *aliquota) {
  // Refused while the printer's column count is 0.
  if (ECFIBM2_colunas_ecf == 0) return ECFIF_ERRO_ARGUMENTO;
  // The stored description lines are loaded with command 3 before the item, and all 4 are cleared
  // afterwards whatever the loads returned.
  for (const IBMLOCAL_LINHA &l : IBMLOCAL_d.descritivas) {
    if (l.usada != 1) continue;
    char texto[sizeof l.texto + 1] = {};
    std::memcpy(texto, l.texto, sizeof l.texto);
    IBMLOCAL_monta_e_carrega_uma_linha(texto);
  }
  fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(IBMLOCAL_d.descritivas), 4);
  // The unit is the caller's when so_letras returns 0 for it, else the configured one under the
  // same test, else "UN". It is cut to 3 characters.
  const char *u = fpcomum::so_letras(unidade) == 0      ? unidade
                  : fpcomum::so_letras(ECFIBM2_unidade_do_item) == 0 ? ECFIBM2_unidade_do_item
                                                                      : "UN";
  char u3[4] = {};
  fpcomum::copia_limitado(u3, u, 3);
  // Leading digits and then blanks are dropped from the description: "123 ARROZ" gives "ARROZ".
  const char *d = descricao != nullptr ? descricao : "";
  while (*d >= '0' && *d <= '9') ++d;
  while (*d == ' ') ++d;
  // The layout is rate 4, quantity 7, unit 3, price 8, flag 1, code 14 and description 28, 65
  // characters in all.
  char argumento[70];
  char *cursor = argumento;
  fpcomum::formata_campo(&cursor, aliquota, fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO, 4, 0);
  campo_zeros(&cursor, quantidade, 7);
  campo_esquerda(&cursor, u3, 3);
  campo_zeros(&cursor, sem_zeros(preco), 8);
  *cursor++ = ECFIBMAUX_forca_multiplicacao == 2 || ECFIBMAUX_forca_multiplicacao == 3 ? 'A' : 'T';
  campo_zeros(&cursor, codigo, 14);
  campo_esquerda(&cursor, d, 28);
  return ECFIBM2_exec_argum_(210, 0, argumento, 65);
}

int ECFIBM2_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                          const char *preco, const char *aliquota) {
  // The item count is read before the item. A failure there returns before the item is sent.
  int antes = 0;
  int r = ECFIBMAUX_le_numero_de_itens(&antes);
  if (r != 0) return r;
  log(LOG_ITENS, "RegItLib:%d antes.", antes);
  r = IBMLOCAL_registra_item(codigo, descricao, quantidade, unidade, preco, aliquota);
  log(LOG_ENTRADA, "registra_item(%s,%s,%s,%s,%s,%s)=%d.", fpcomum::ou_null(codigo), fpcomum::ou_null(descricao),
      fpcomum::ou_null(quantidade), fpcomum::ou_null(unidade), fpcomum::ou_null(preco), fpcomum::ou_null(aliquota),
      r);
  // For these four refusals, a changed item count means the item was registered, so 0 is returned.
  if (r == 11 || r == 12 || r == 37 || r == 71) {
    int depois = 0;
    if (ECFIBMAUX_le_numero_de_itens(&depois) == 0 && depois != antes) {
      log(LOG_ITENS, "RegItLib:tratando como sucesso.");
      return 0;
    }
  }
  return r;
}

int ECFIF_desconto_item(const char *valor) { return fpcomum::desconto_item(driver, valor); }

int ECFIF_desc_item_pos(int item, const char *valor) {
  // Modifier 3 gives a discount; ECFIF_acresc_item_pos uses 2 for a surcharge.
  const int r = ajuste_de_item(3, item, valor);
  log(LOG_ENTRADA, "desc_item_pos(%d,%s)=%d.", item, fpcomum::ou_null(valor), r);
  return r;
}

int ECFIF_acresc_item_pos(int item, const char *valor) {
  const int r = ajuste_de_item(2, item, valor);
  log(LOG_ENTRADA, "acresc_item_pos(%d,%s)=%d.", item, fpcomum::ou_null(valor), r);
  return r;
}

int ECFIF_canc_it_posic(unsigned int item) {
  log(LOG_ENTRADA, "canc_it_posic(%u)", item);
  char argumento[3];
  // Cancelling uses the same command 211 with modifier 1 and only the three-digit item.
  tres_digitos(argumento, item);
  return ECFIBM2_exec_argum_(211, 1, argumento, 3);
}

int ECFIF_desconto_subtot(const char *valor) {
  const int r = ajuste_de_subtotal(3, valor);
  log(LOG_ENTRADA, "desconto_subtot(%s)=%d.", fpcomum::ou_null(valor), r);
  return r;
}

int ECFIF_acresc_subtot(const char *valor) {
  const int r = ajuste_de_subtotal(2, valor);
  log(LOG_ENTRADA, "acresc_subtot(%s)=%d.", fpcomum::ou_null(valor), r);
  return r;
}

int ECFIF_imprime_total(const char *texto) {
  log(LOG_ENTRADA, "imprime_total(%s)", fpcomum::ou_null(texto));
  // 212 while a receipt is taken to be open, 164 otherwise. The text is only logged.
  return ECFIBM2_exec_(ECFIBMAUX_esta_emitindo_cf() != 0 ? 212 : 164, 0);
}

void IBMLOCAL_armazena_fpagto_valor(int seq, const char *valor) {
  // Null or empty values are not stored.
  if (valor == nullptr || valor[0] == '\0') return;
  IBMLOCAL_BLOCO &b = IBMLOCAL_d;
  // When the list is full, the oldest payment is dropped by shifting the others down one place, so
  // the newest always goes last.
  while (b.qtd_pagamentos >= IBMLOCAL_MAX_PAGAMENTOS) {
    std::memmove(&b.pagamentos[0], &b.pagamentos[1], sizeof b.pagamentos[0] * (IBMLOCAL_MAX_PAGAMENTOS - 1));
    --b.qtd_pagamentos;
  }
  IBMLOCAL_PAGAMENTO &p = b.pagamentos[b.qtd_pagamentos++];
  std::memset(&p, 0, sizeof p);
  grava_le(p.sequencia, static_cast<uint32_t>(seq));
  // At most 13 characters of the value are kept.
  fpcomum::copia_limitado(p.valor, valor, 13);
  marca_alterado();
}

int IBMLOCAL_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  // Forms 0 to 30 go as two digits.
  if (forma > 30) return ECFIF_ERRO_ARGUMENTO;
  char argumento[100];
  dois_digitos(argumento, forma);
  char *cursor = argumento + 2;
  // The argument is the form 2, value 13, "01", first text 48 and second text 32, 97 characters in
  // all.
  campo_zeros(&cursor, sem_zeros(valor), 13);
  *cursor++ = '0';
  *cursor++ = '1';
  campo_esquerda(&cursor, texto1, 48);
  campo_esquerda(&cursor, texto2, 32);
  const int r = ECFIBM2_exec_argum_(ECFIBMAUX_esta_emitindo_cf() != 0 ? 213 : 165, 0, argumento, 97);
  if (r != 0) return r;
  // Counts accepted payments; the count becomes the sequence of the payment stored below.
  ++IBMLOCAL_d.contador_pagamentos;
  marca_alterado();
  bool guarda = false;
  // The 219 / 8 query with the form's two digits decides storage by byte 36 being 1. When that
  // query fails or its answer is short, forms at or beyond IBMLOCAL_indice_fpag_vinc are stored.
  if (ECFIBM2_exec_argum_(219, 8, argumento, 2) != 0 || ECFIF_tam_resposta_ecf < kTamForma) {
    guarda = forma >= static_cast<unsigned>(IBMLOCAL_indice_fpag_vinc);
  } else {
    guarda = resposta()[36] == 1;
  }
  if (guarda) IBMLOCAL_armazena_fpagto_valor(IBMLOCAL_d.contador_pagamentos, sem_zeros(valor));
  return 0;
}

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  const int r = IBMLOCAL_pagamento(forma, valor, texto1, texto2);
  log(LOG_ENTRADA, "forma_de_pagamento(%u,%s,%s,%s)=%d.", forma, fpcomum::ou_null(valor), fpcomum::ou_null(texto1),
      fpcomum::ou_null(texto2), r);
  return r;
}

int ECFIF_fim_venda(void) { return fecha_documento(kFechaCupom); }

int ECFIF_fim_cnf(void) { return fecha_documento(kFechaCnf); }

int ECFIF_canc_cupom(void) {
  log(LOG_ENTRADA, "ECFIF_canc_cupom()");
  // Both cancellations send 7 on the receipt path and 167 while a non-fiscal document is open.
  return ECFIBM2_exec_(ECFIBMAUX_esta_emitindo_cf() != 0 ? 7 : 167, 0);
}

int ECFIF_canc_anterior(void) {
  log(LOG_ENTRADA, "canc_anterior()");
  return ECFIBM2_exec_(ECFIBMAUX_esta_emitindo_cf() != 0 ? 7 : 167, 0);
}

int IBMLOCAL_registra_em_cnf(unsigned int totalizador, const char *valor) {
  // Totalizers 0 to 30 and a non-null value; the argument is 2 digits plus an 11-digit value.
  if (totalizador > 30 || valor == nullptr) return ECFIF_ERRO_ARGUMENTO;
  char argumento[14];
  dois_digitos(argumento, totalizador);
  char *cursor = argumento + 2;
  campo_zeros(&cursor, sem_zeros(valor), 11);
  return ECFIBM2_exec_argum_(162, 0, argumento, 13);
}

int ECFIF_registra_em_cnf(unsigned int totalizador, const char *valor) {
  const int r = IBMLOCAL_registra_em_cnf(totalizador, valor);
  log(LOG_ENTRADA, "registra_em_cnf(%u,%s)=%d.", totalizador, fpcomum::ou_null(valor), r);
  return r;
}

int ECFIF_cnf_vinculado(void) {
  IBMLOCAL_BLOCO &b = IBMLOCAL_d;
  // Returns 1 when no payment is stored. Otherwise the most recent one is used.
  if (b.qtd_pagamentos == 0) return 1;
  const uint32_t seq = sequencia(b.pagamentos[b.qtd_pagamentos - 1]);
  const int r = vinculado(0, seq);
  log(LOG_ENTRADA, "cnf_vinculado()=%d", r);
  if (r != 0) return r;
  // On success the sequence is kept for a reprint, the payment is removed, and the counter drops
  // without going below 0.
  grava_le(b.seq_vinculado, seq);
  std::memset(&b.pagamentos[b.qtd_pagamentos - 1], 0, sizeof b.pagamentos[0]);
  --b.qtd_pagamentos;
  if (b.contador_pagamentos > 0) --b.contador_pagamentos;
  marca_alterado();
  return 0;
}

int ECFIF_fim_cnf_vinc(void) {
  ECFIBMAUX_o_que_repetir = 0;
  uint8_t transacao = 0;
  // In states 50 or 51 the step is closed as a report with 222 instead of 14.
  if (le_status(true, nullptr, &transacao) == 0 && (transacao == 50 || transacao == 51)) return ECFIF_fim_relat();
  return termina(14, "fim_cnf_vinc", REP_FIM_CNF_VINC);
}

int ECFIBM2_cnfcd_reimpressao(void) {
  // Returns 1 when no payment is stored. The reprint uses the sequence kept by
  // ECFIF_cnf_vinculado, with modifier 2.
  if (IBMLOCAL_d.qtd_pagamentos == 0) return 1;
  const int r = vinculado(2, static_cast<uint32_t>(numero_le(IBMLOCAL_d.seq_vinculado, 4)));
  log(LOG_ENTRADA, "cnfcd_reimpressao()=%d", r);
  if (r == 0) {
    IBMLOCAL_d.cnf_aberto = 0;
    marca_alterado();
  }
  return r;
}

int ECFIF_copia_de_cnf_vinculado(void) {
  log(LOG_ENTRADA, "copia_de_cnf_vinculado()");
  return ECFIBM2_cnfcd_reimpressao();
}

int ECFIF_c85_abrir_relatorio(int tipo) {
  log(LOG_ENTRADA, "c85_abrir_relatorio(%d)", tipo);
  char argumento[2];
  // Only the last two digits of the type are sent.
  dois_digitos(argumento, static_cast<unsigned>(tipo));
  return ECFIBM2_exec_argum_(221, 0, argumento, 2);
}

int ECFIF_abre_relatorio(void) {
  int32_t tipo = ECFIBM2_tipo_relger;
  // When the shared lookup returns 0, the configured default type is used.
  if (fpcomum::tipo_do_relatorio(&tipo) == 0) tipo = ECFIBM2_tipo_relger;
  int r = ECFIF_c85_abrir_relatorio(tipo);
  log(LOG_ENTRADA, "abre_relatorio(%d)=%d.", tipo, r);
  // A type the printer refuses as an argument is retried once with the default.
  if (r == ECFIF_ERRO_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFIBM2_tipo_relger);
    log(LOG_ENTRADA, "assume padrao: abre_relatorio(%d)=%d.", ECFIBM2_tipo_relger, r);
  }
  return r;
}

int ECFIF_imprime_linha(const char *texto) {
  log(LOG_ENTRADA, "imprime_linha(%s)", fpcomum::ou_null(texto));
  // Attribute 2 with command 234. The "!" prefix is not interpreted here.
  return envia_linha(234, 2, texto);
}

int ECFIF_imprime_expandido(const char *texto) {
  log(LOG_ENTRADA, "imprime_expandido(%s)", fpcomum::ou_null(texto));
  // Attribute 30 prints the line expanded.
  return envia_linha(234, 30, texto);
}

int ECFIF_fim_relat(void) { return termina(222, "fim_relat", REP_FIM_RELAT); }

void ECFIBMAUX_guarda_linha(void *linhas, int n, int indice, const char *texto) {
  fpcomum::guarda_linha(driver, static_cast<uint8_t *>(linhas), n, indice, texto);
}

void ECFIBMAUX_limpa_linhas(void *linhas, int n) { fpcomum::limpa_linhas(driver, static_cast<uint8_t *>(linhas), n); }

void ECFIBMAUX_copia_e_ajusta_descricao(char *destino, const char *origem, int n) {
  // A null destination is ignored.
  if (destino != nullptr) fpcomum::copia_ajustando(destino, origem, n);
}

int ECFIF_guarda_subtotal(const char *texto) {
  return fpcomum::so_registra(driver, "guarda_subtotal(%s)", fpcomum::ou_null(texto));
}
int ECFIF_cancela(const char *texto) { return fpcomum::cancela(driver, texto); }
int ECFIF_canc_desconto(const char *texto) { return fpcomum::canc_desconto(driver, texto); }
int ECFIF_pode_canc_anterior(void) { return fpcomum::so_registra(driver, "pode_canc_anterior()"); }
int ECFIF_pode_desc_item(void) { return fpcomum::pode_desc_item(driver); }
int ECFIF_pode_acres_item(void) { return fpcomum::pode_acres_item(driver); }
// Reports the logging result plus 1.
int ECFIF_suporta_desc_item_pos(void) { return fpcomum::so_registra(driver, "suporta_desc_item_pos()") + 1; }
int ECFIF_tem_relger(void) { return fpcomum::tem_relger(driver); }
int ECFIF_autenticacao(const char *texto) {
  return fpcomum::so_registra(driver, "autenticacao(%s)", fpcomum::ou_null(texto));
}
int ECFIF_tem_doc_autent(void) { return fpcomum::so_registra(driver, "tem_doc_autent()"); }

}  // extern "C"
