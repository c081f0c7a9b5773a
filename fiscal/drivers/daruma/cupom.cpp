// The rest of the sale receipt: item and subtotal discounts and surcharges, the totalling, payments with the
// record of those that may take a linked receipt, the cancellations and the closing with the promotional message.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "daruma_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

// Size of the buffer that mensagem_de_fechamento fills with the closing message; the header gives
// that message as 557 bytes.
constexpr int kTamMensagem = 557;
constexpr int kLarguraValor = 11;
constexpr int kMaiorValor = 10;        // digits of an amount text
constexpr int kLarguraPagamento = 84;  // the two payment texts together
// The framework error number that paga_uma_vez takes as a payment already made, so a return of 1
// with it counts as success.
constexpr int kErroPagamentoFeito = 119;

bool presente(const char *texto) { return texto != nullptr && texto[0] != '\0'; }

// A null text is not long. An amount over ten characters is refused before it is scaled.
bool texto_longo(const char *valor) { return valor != nullptr && std::strlen(valor) > kMaiorValor; }

// Results of a lost link after which the command is sent once more.
bool repete_envio(int r) { return r == 39 || r == 41 || r == 43; }
// The closing is sent once more on these two results as well as on the lost-link ones.
bool repete_fechamento(int r) { return r == 37 || r == 40 || repete_envio(r); }

// An amount as the framework takes it (11 characters with the decimals of its use).
int campo_de_valor(Uso uso, const char *valor, char *campo) {
  if (texto_longo(valor)) return FALHA_ARGUMENTO;
  char digitos[24];
  int casas = 2;
  // escala_valor may change casas from its default of 2. formata_quantia then places the digits in
  // an 11-character field with that many decimals, and returns 2 when they do not fit.
  const int r = escala_valor(uso, valor, digitos, sizeof digitos, &casas);
  if (r != 0) return r;
  return formata_quantia(campo, digitos, kLarguraValor, casas);
}

int ajusta_item(int item, const char *valor, bool desconto) {
  // numero reads only the leading digits, so a null, zero or non-numeric amount is refused before
  // any printer call.
  if (numero(valor) == 0) return FALHA_ARGUMENTO;
  char campo[24];
  int r = campo_de_valor(Uso::ajuste, valor, campo);
  if (r == 0) r = conecta();
  if (r != 0) return r;
  char numero_item[16];
  // The item number goes with at least three digits: item 7 becomes "007".
  std::snprintf(numero_item, sizeof numero_item, "%03d", item);
  // Discount and surcharge share one path. Only the function and the type text "D$" or "A$"
  // differ.
  const Funcao &f = desconto ? fn::CFLancarDescontoItem : fn::CFLancarAcrescimoItem;
  const char *tipo = desconto ? "D$" : "A$";
  log(LOG_ENTRADA, "%s(%s;%s;%s)...", f.nome, numero_item, tipo, campo);
  return chama(f, static_cast<const char *>(numero_item), tipo, static_cast<const char *>(campo));
}

// The totalling without adjustment: of the open non-fiscal receipt (a refusal there counts as done) or of the
// sale receipt.
int totaliza_sem_ajuste() {
  int r = conecta();
  if (r != 0) return r;
  // sem_cnf_aberto is nonzero when no non-fiscal receipt is open. This branch totals the sale
  // receipt and returns the framework result unchanged.
  if (sem_cnf_aberto() != 0) return chama(fn::CFTotalizarCupomPadrao);
  r = chama(fn::CNFTotalizarComprovantePadrao);
  // Link failures still reach the caller. Any other refusal of the non-fiscal totalling is taken
  // as done.
  if (r != 0 && !falha_de_ligacao(r)) {
    log(LOG_RESULTADO, "imprime_total()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

int ajusta_subtotal(const char *valor, bool desconto) {
  // A zero discount becomes a plain totalling, while a zero surcharge is refused.
  if (numero(valor) == 0) return desconto ? totaliza_sem_ajuste() : FALHA_ARGUMENTO;
  char campo[24];
  int r = campo_de_valor(Uso::ajuste, valor, campo);
  if (r == 0) r = conecta();
  if (r != 0) return r;
  const char *tipo = desconto ? "D$" : "A$";
  log(LOG_ENTRADA, "iCFTotalizarCupom_ECF_Daruma(%s;%s)...", tipo, campo);
  return chama(fn::CFTotalizarCupom, tipo, static_cast<const char *>(campo));
}

// A payment in a form that takes linked receipts, with the COO it was made in; the oldest leaves a full list.
void lembra_pagamento(unsigned forma, const char *nome, const char *valor) {
  Bloco &b = bloco();
  // With the list full, entries 1..19 move down to 0..18, the oldest is lost, and the new payment
  // goes into the last slot.
  if (b.qtd_pagamentos >= kMaxPagamentos) {
    std::memmove(&b.pagamentos[0], &b.pagamentos[1], sizeof(Pagamento) * (kMaxPagamentos - 1));
    b.qtd_pagamentos = kMaxPagamentos - 1;
  }
  Pagamento &p = b.pagamentos[b.qtd_pagamentos++];
  // The slot is zeroed first, so a failed COO read leaves its COO empty.
  std::memset(&p, 0, sizeof p);
  p.forma = static_cast<int32_t>(forma);
  copia_limitado(p.nome, nome, 16);
  copia_limitado(p.valor, valor, 12);
  char coo[8];
  // The COO comes from information 26. A failed connection or read still keeps the payment.
  if (conecta() == 0 && le_informacao(coo, 7, 26, -1) == 0) copia_limitado(p.coo, coo, 6);
  marca_alterado();
}

// What the open receipt has been paid so far (information 48).
int le_pago(uint64_t *pago) {
  int r = conecta();
  char texto[16];
  if (r == 0) r = le_informacao(texto, 14, 48, -1);
  // *pago is written only when both the connection and the read succeed. Callers must check the
  // result before using it.
  if (r == 0) *pago = numero(texto);
  return r;
}

int paga_uma_vez(const char *nome, const char *campo, const char *texto) {
  // This is true while the printer shows a non-fiscal receipt open, and it selects the CNF variant
  // of either call.
  const bool cnf = sem_cnf_aberto() == 0;
  int r;
  // A text goes with the full payment call. An empty text uses the formatted call, which takes
  // only the name and amount.
  if (texto[0] != '\0') {
    const Funcao &f = cnf ? fn::CNFEfetuarPagamento : fn::CFEfetuarPagamento;
    log(LOG_ENTRADA, "%s(%s;%s;%s)...", f.nome, nome, campo, texto);
    r = chama(f, nome, campo, texto);
  } else {
    const Funcao &f = cnf ? fn::CNFEfetuarPagamentoFormatado : fn::CFEfetuarPagamentoFormatado;
    log(LOG_ENTRADA, "%s(%s;%s)...", f.nome, nome, campo);
    r = chama(f, nome, campo);
  }
  if (r == 1 && erro_framework() == kErroPagamentoFeito) {
    log(LOG_RESULTADO, "forma_de_pagamento()=%d(err=%d), tratado como OK.", r, kErroPagamentoFeito);
    r = 0;
  }
  return r;
}

int envia_pagamento(unsigned forma, const char *nome, const char *valor, const char *texto1, const char *texto2) {
  // Forms above 20 are refused before anything is formatted or sent.
  if (forma > 20) return FALHA_ARGUMENTO;
  char campo[24];
  int r = campo_de_valor(Uso::pagamento, valor, campo);
  if (r != 0) return r;
  char texto[kLarguraPagamento + 8];
  char *cursor = texto;
  // The first text gets the printer's columns, capped at 84, and the second gets the rest of the
  // 84. With 48 columns that is 48 and 36.
  const int cols = colunas() < kLarguraPagamento ? colunas() : kLarguraPagamento;
  fpcomum::formata_campo(&cursor, texto1 != nullptr ? texto1 : "", fpcomum::CAMPO_COMPLETO, cols, 0);
  fpcomum::formata_campo(&cursor, texto2 != nullptr ? texto2 : "", fpcomum::CAMPO_COMPLETO, kLarguraPagamento - cols, 0);
  // Trailing blanks are cut. An empty result selects the formatted call in paga_uma_vez.
  fpcomum::tira_brancos_finais(texto);
  r = conecta();
  if (r != 0) return r;
  // After a lost link the payment may have been made: what the receipt was paid before and after tells.
  uint64_t antes = 0;
  // If the paid amount cannot be read first, a lost-link result is returned as it is, so the
  // payment is never sent a second time without knowing whether the first took.
  const bool sabe_antes = le_pago(&antes) == 0;
  r = paga_uma_vez(nome, campo, texto);
  if (!repete_envio(r)) return r;
  uint64_t depois = 0;
  if (!sabe_antes || le_pago(&depois) != 0) return r;
  // A paid amount that grew, say from 1000 to 1500, shows the lost command went through, so it
  // counts as done and is not sent again.
  if (depois > antes) {
    log(LOG_RESULTADO, "forma_de_pagamento()=%d, tratado como OK.", r);
    return 0;
  }
  // The payment is sent once more, after reconnecting, only when the paid amount did not grow.
  r = conecta();
  return r == 0 ? paga_uma_vez(nome, campo, texto) : r;
}

int forma_de_pagamento(unsigned forma, const char *valor, const char *texto1, const char *texto2) {
  char lido[32];
  // Form numbers start at 1 for the caller, and the table read here starts at 0.
  int r = ECFIF_le_forma_de_pagamento(static_cast<int>(forma) - 1, lido);
  if (r != 0) return r;
  char nome[20];
  fpcomum::copia_texto_ajustado(nome, lido, 16);
  Bloco &b = bloco();
  // A zero amount is accepted as a no-op only while the kept operation amount is zero. Otherwise
  // it is refused.
  if (numero(valor) == 0) {
    if (numero(b.valor_operacao) == 0) {
      log(LOG_RESULTADO, "forma_de_pagamento()=%d, tratado como OK.", FALHA_ARGUMENTO);
      return 0;
    }
    return FALHA_ARGUMENTO;
  }
  char digitos[24];
  int casas = 2;
  // The scaled digits are not used afterwards; this call only rejects an amount before any printer
  // call.
  r = escala_valor(Uso::pagamento, valor, digitos, sizeof digitos, &casas);
  if (r != 0) return r;
  // A withdrawal or supply kept open by the driver sends no payment to the printer.
  if (movimento_de_caixa()) {
    log(LOG_RESULTADO, "forma_de_pagamento(), tratado como OK.");
    return 0;
  }
  // Payment texts need a positive column count.
  if ((presente(texto1) || presente(texto2)) && colunas() <= 0) return FALHA_ARGUMENTO;
  r = envia_pagamento(forma, nome, valor, texto1, texto2);
  if (r != 0) return r;
  // soma_cnf grows by the amount as numero reads it, and only after the printer took the payment.
  b.soma_cnf += numero(valor);
  marca_alterado();
  // Only forms numbered from fpag_vinc upward are remembered for linked receipts.
  if (static_cast<int32_t>(forma) >= fpag_vinc()) lembra_pagamento(forma, nome, valor);
  return 0;
}

// One promotional line of the closing message: a leading '!' prints it expanded.
int linha_da_mensagem(char *saida, const char *texto) {
  const int cols = colunas();
  saida[0] = '\0';
  // With no text or no columns the line is empty and 0 is returned, so mensagem_de_fechamento adds
  // nothing for it.
  if (texto == nullptr || cols < 1) return 0;
  int n = 0;
  auto poe = [&](const char *s) {
    const size_t k = std::strlen(s);
    std::memcpy(saida + n, s, k);
    n += static_cast<int>(k);
  };
  // The '!' is dropped and "<e>" counts in the columns, so with 48 columns 45 characters of text
  // fit.
  const bool expandida = texto[0] == '!';
  if (expandida) {
    poe("<e>");
    ++texto;
  }
  for (; *texto != '\0' && n < cols; ++texto) {
    saida[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*texto)));
  }
  // The closing tag is added only when the whole text fit. A cut expanded line is left without it.
  if (expandida && *texto == '\0') poe("</e>");
  saida[n] = '\0';
  log(LOG_ENTRADA, "linha_da_mensagem(%03d:%s).", n, saida);
  // The logged line has no CR LF. The returned count includes it, so the next line starts right
  // after.
  poe("\r\n");
  saida[n] = '\0';
  return n;
}

int encerra(const char *mensagem) {
  // An empty message closes with the standard call.
  if (mensagem[0] == '\0') return chama(fn::CFEncerrarPadrao);
  log(LOG_ENTRADA, "iCFEncerrar_ECF_Daruma(%s;%s)...", "0", mensagem);
  return chama(fn::CFEncerrar, "0", mensagem);
}

void limpa_fechamento() {
  fpcomum::limpa_fechamento(driver, kCampos);
}

int fecha_cupom() {
  std::unique_ptr<char[]> mensagem(new (std::nothrow) char[kTamMensagem]);
  // A failed allocation returns FALHA_SEM_MEMORIA before any printer call.
  if (!mensagem) return FALHA_SEM_MEMORIA;
  mensagem_de_fechamento(mensagem.get());
  int r = conecta();
  if (r == 0) r = encerra(mensagem.get());
  if (repete_fechamento(r)) {
    r = conecta();
    if (r == 0) r = encerra(mensagem.get());
  }
  // A failure other than a link failure counts as done when the printer now reports the day closed
  // or the printer free.
  if (r != 0 && !falha_de_ligacao(r)) {
    const int estado = le_estado();
    if (estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE) {
      log(LOG_RESULTADO, "fim_venda()=%d, tratado como OK.", r);
      r = 0;
    }
  }
  // The kept closing fields are cleared only on success, so a replay still has them.
  if (r == 0) limpa_fechamento();
  return r;
}

}  // namespace

void mensagem_de_fechamento(char *saida) {
  saida[0] = '\0';
  int n = 0;
  for (const Linha &l : bloco().publicidade) {
    // Each used slot adds its line and CR LF at the running offset n. Unused slots are skipped,
    // and with none used the message stays empty.
    if (l.usada != 0) n += linha_da_mensagem(saida + n, l.texto);
  }
}

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_imprime_total(const char *texto) {
  return fpcomum::tres_tentativas(driver, "imprime_total", texto, [] {
    // The replay mark is cleared on each run of the body and set to REP_IMPRIME_TOTAL when it
    // fails.
    zera_repeticao();
    int r = conecta();
    char documento = '\0';
    if (r == 0) r = le_caractere(56, &documento);
    // Only when character 56 reads '1' or '2' is the subtotal discount entry called with "0". Any
    // other answer sends nothing and leaves r at 0.
    if (r == 0 && (documento == '1' || documento == '2')) r = ECFIF_desconto_subtot("0");
    const int erro = erro_framework();
    // A return of 1 with framework error 114 or 115 counts as done.
    if (r == 1 && (erro == 114 || erro == 115)) {
      log(LOG_RESULTADO, "imprime_total()=%d(err=%d), tratado como OK.", r, erro);
      r = 0;
    }
    if (r != 0) marca_repeticao(REP_IMPRIME_TOTAL);
    return r;
  });
}

int ECFIF_guarda_subtotal(const char *texto) {
  // Only logs the text; nothing is kept or sent.
  log(LOG_ENTRADA, "guarda_subtotal(%s)", ou_null(texto));
  return 0;
}

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  return fpcomum::forma_de_pagamento(driver, kCampos, forma, valor, texto1, texto2, &forma_de_pagamento);
}

int ECFIF_fim_venda(void) {
  // When the printer state is a non-fiscal receipt, the closing goes to ECFIF_fim_cnf instead.
  if (le_estado() == ECFIF_ESTADO_CNF) return ECFIF_fim_cnf();
  log(LOG_ENTRADA, "fim_venda()...");
  zera_repeticao();
  const int r = fecha_cupom();
  log(LOG_FRAMEWORK, "fim_venda()=%d.", r);
  if (r != 0) marca_repeticao(REP_FIM_VENDA);
  return r;
}

int ECFIF_canc_it_posic(unsigned int item) {
  log(LOG_ENTRADA, "canc_it_posic(%u)...", item);
  zera_repeticao();
  // The position is stored in the block before the printer call, so it is kept even when the call
  // fails.
  bloco().posicao_item = static_cast<int32_t>(item);
  marca_alterado();
  int r = conecta();
  if (r == 0) {
    char numero_item[16];
    std::snprintf(numero_item, sizeof numero_item, "%03u", item);
    // The CNF variant is used while a non-fiscal receipt is open.
    r = chama(sem_cnf_aberto() == 0 ? fn::CNFCancelarItem : fn::CFCancelarItem, static_cast<const char *>(numero_item));
  }
  log(LOG_RESULTADO, "canc_it_posic(%u)=%d.", item, r);
  if (r != 0) marca_repeticao(REP_CANC_IT_POSIC);
  return r;
}

int ECFIF_canc_cupom(void) {
  return fpcomum::entrada(driver, "canc_cupom", REP_CANC_CUPOM, [] {
    const int r = conecta();
    return r != 0 ? r : chama(sem_cnf_aberto() == 0 ? fn::CNFCancelar : fn::CFCancelar);
  });
}

int ECFIF_canc_anterior(void) {
  return fpcomum::entrada(driver, "canc_anterior", REP_CANC_ANTERIOR, [] {
    int r = conecta();
    char ultimo = '\0';
    if (r == 0) r = le_caractere(46, &ultimo);
    if (r != 0) return r;
    // Character 46 picks the receipt to cancel: '1' the sale receipt, '2' the non-fiscal one. Any
    // other answer gives FALHA_SEM_DOCUMENTO.
    return ultimo == '1' ? chama(fn::CFCancelar) : ultimo == '2' ? chama(fn::CNFCancelar) : FALHA_SEM_DOCUMENTO;
  });
}

int ECFIF_pode_canc_anterior(void) {
  // The result is 1 unless character 46 reads '1' or '2'. A failed connection or a link failure
  // also gives 1, while any other read failure is returned as it is.
  int r = 1;
  char ultimo = '\0';
  if (conecta() == 0) {
    r = le_caractere(46, &ultimo);
    if (falha_de_ligacao(r)) {
      r = 1;
    } else if (r == 0) {
      r = ultimo == '1' || ultimo == '2' ? 0 : 1;
    }
  }
  log(LOG_RESULTADO, "pode_canc_anterior()=%d.", r);
  return r;
}

int ECFIF_canc_desconto(const char *texto) { return fpcomum::canc_desconto(driver, texto); }

int ECFIF_cancela(const char *texto) { return fpcomum::cancela(driver, texto); }

}  // extern "C"

FPCOMUM_DEFINE_AJUSTES(driver, kCampos, ajusta_item, ajusta_subtotal)
