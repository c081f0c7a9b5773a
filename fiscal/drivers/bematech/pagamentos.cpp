// Payments, subtotal, total and closing of the sale receipt (the subtotal and total also of a non-fiscal
// receipt), with the payment bookkeeping of the persistent block.
#include <cstdio>
#include <cstring>

#include "pvvalue.h"
#include "venda_internal.h"

// The non-fiscal closing has its own source; a sale closing forwards to it when the printer shows such a
// receipt open.
extern "C" int ECFIF_fim_cnf(void) __attribute__((weak));

namespace bema {

namespace {

using fpcomum::ou_null;

// Bits of the fiscal flags read by le_flags_fiscais: a receipt open, and a receipt in payment.
constexpr uint16_t kCupomAberto = 0x01;
constexpr uint16_t kEmPagamento = 0x02;
constexpr int kLinhasPublicidade = 8;
// The payment description takes 80 characters, split between the printer's columns and the rest.
constexpr int kDescricaoPagamento = 80;
// Forms above 49 are refused before anything is sent.
constexpr int kMaiorForma = 49;
// Extended statuses compared after a refused payment and a refused closing respectively.
constexpr int32_t kStatusPagamentoAceito = 22;
constexpr int32_t kStatusCupomFechado = 66;

// True only for a non-fiscal receipt opened on the printer (not single-command) with a nonzero
// amount. Only then do the subtotal and total steps use the printer's receipt commands.
bool cnf_com_recebimento() {
  const Bloco &b = bloco();
  return b.documento == DOC_CNF && !totalizador_comando_unico(b.totalizador) && valor_nao_zero(b.valor);
}

void soma_ao_pago(const char *valor) {
  uint8_t quantia[8] = {};
  // A null valor is read as "". The converted quantity is added into the block's paid sum.
  _ato8(quantia, valor != nullptr ? valor : "");
  _8soma(&bloco().pago, &bloco().pago, quantia);
}

int chama_sem_argumentos(const Funcao &f) {
  FnVazia comando;
  const int r = pega_funcao(&comando, f.slot, f.nome);
  if (r != 0) return r;
  return mapeia_resultado(comando(), f.nome);
}

// text1 filling the printer's columns, then text2 to 80 characters, folded, trailing blanks removed.
void descricao_do_pagamento(char *saida, const char *texto1, const char *texto2) {
  // The column count is clamped to 0 to 80. For example, 48 columns give 48 for texto1 and 32 for
  // texto2, while 100 columns give 80 and 0.
  const int cols = colunas() <= 0 ? 0 : colunas() < kDescricaoPagamento ? colunas() : kDescricaoPagamento;
  const int resto = kDescricaoPagamento - cols;
  char *cursor = saida;
  fpcomum::formata_campo(&cursor, texto1 != nullptr ? texto1 : "", fpcomum::CAMPO_COMPLETO, cols, 0);
  fpcomum::formata_campo(&cursor, texto2 != nullptr ? texto2 : "", fpcomum::CAMPO_COMPLETO, resto, 0);
  // Every character goes through ECFIF_ajusta_carac before the trailing blanks are cut.
  for (char *p = saida; *p != '\0'; ++p) *p = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
  fpcomum::tira_brancos_finais(saida);
}

int efetua_pagamento(unsigned forma, const char *valor, const char *texto1, const char *texto2) {
  if (forma > kMaiorForma) return FALHA_ARGUMENTO;
  char numero[16], quantia[16], descricao[kDescricaoPagamento + 1];
  // Two digits: form 3 becomes "03".
  std::snprintf(numero, sizeof numero, "%02u", forma);
  valor_do_fornecedor(quantia, valor);
  descricao_do_pagamento(descricao, texto1, texto2);
  int r;
  if (primeira_geracao()) {
    // First-generation models use the two-argument call when the description came out empty, and
    // the description call otherwise.
    if (descricao[0] == '\0') {
      log(LOG_ENTRADA, "Bematech_FI_EfetuaFormaPagamentoIndice(%s;%s)...", numero, quantia);
      FnConstTexto2 paga;
      r = pega_funcao(&paga, S_EFETUA_FORMA_PAGAMENTO_INDICE, "Bematech_FI_EfetuaFormaPagamentoIndice");
      if (r == 0) r = mapeia_resultado(paga(numero, quantia), "Bematech_FI_EfetuaFormaPagamentoIndice");
    } else {
      log(LOG_ENTRADA, "Bematech_FI_EfetuaFormaPagamentoIndiceDescricaoForma(%s;%s;%s)...", numero, quantia, descricao);
      FnConstTexto3 paga;
      r = pega_funcao(&paga, S_EFETUA_FORMA_PAGAMENTO_INDICE_DESCRICAO_FORMA,
                      "Bematech_FI_EfetuaFormaPagamentoIndiceDescricaoForma");
      if (r == 0) {
        r = mapeia_resultado(paga(numero, quantia, descricao), "Bematech_FI_EfetuaFormaPagamentoIndiceDescricaoForma");
      }
    }
    return r;
  }
  if (mp4200()) {
    log(LOG_ENTRADA, "Bematech_FI_EfetuaFormaPagamentoIndiceCV0909(%s;%s;%s;%s;%s)...", numero, quantia, "01",
        descricao, "07");
    FnConstTexto5 paga;
    r = pega_funcao(&paga, S_EFETUA_FORMA_PAGAMENTO_INDICE_CV0909, "Bematech_FI_EfetuaFormaPagamentoIndiceCV0909");
    if (r == 0) {
      r = mapeia_resultado(paga(numero, quantia, "01", descricao, "07"),
                           "Bematech_FI_EfetuaFormaPagamentoIndiceCV0909");
    }
  } else {
    log(LOG_ENTRADA, "Bematech_FI_EfetuaFormaPagamentoIndiceMFD(%s;%s;%s;%s)...", numero, quantia, "01", descricao);
    FnConstTexto4 paga;
    r = pega_funcao(&paga, S_EFETUA_FORMA_PAGAMENTO_INDICE_MFD, "Bematech_FI_EfetuaFormaPagamentoIndiceMFD");
    if (r == 0)
      r = mapeia_resultado(paga(numero, quantia, "01", descricao), "Bematech_FI_EfetuaFormaPagamentoIndiceMFD");
  }
  // A refused call with this extended status counts as accepted. First-generation models return
  // above and never reach this check.
  if (r != 0 && ultimo_status_estendido() == kStatusPagamentoAceito) {
    log(LOG_RESULTADO, "forma_de_pagamento()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

// Whether the payment goes into the payments list (from which linked receipts are opened): 0 with *vincula
// set, or the failure of the port or of the MP-4200 table read (the other models' rule is then applied).
int decide_vinculo(unsigned forma, bool *vincula) {
  *vincula = forma >= 2;
  int r = abre_porta();
  if (r != 0 || !mp4200()) return r;
  char tabela[kTamTabelaFormasCV0909];
  r = le_tabela_formas_cv0909(tabela);
  if (r != 0) return r;
  // Form 1 is index 0, and form 0 gives -1 and is not linked. The table is read as comma-separated
  // fields, and the character after comma number 2 * indice + 1 decides: for form 2 that is the
  // third comma. A '1' there links the payment.
  const int indice = static_cast<int>(forma) - 1;
  if (indice < 0 || indice >= kFormasCV0909) {
    *vincula = false;
    return 0;
  }
  const char *p = tabela;
  for (int virgulas = 0; virgulas < 2 * indice + 1; ++p) {
    // A table that ends before the needed comma links the payment.
    if (*p == '\0') {
      *vincula = true;
      return 0;
    }
    if (*p == ',') ++virgulas;
  }
  *vincula = *p == '1';
  return 0;
}

// After a subtotal or total the receipt's paid sum starts again.
int conclui_totalizacao(int r, int32_t repeticao) {
  if (r != 0) {
    marca_repeticao(repeticao);
    return r;
  }
  bloco().pago = 0;
  bloco().dia = DIA_ABERTO;
  marca_alterado();
  return 0;
}

// On first-generation models no command is sent, yet the paid sum is still cleared.
int passo_subtotal() {
  zera_repeticao();
  int r = abre_porta();
  if (r == 0 && !primeira_geracao()) {
    int16_t flags = 0;
    r = le_flags_fiscais(&flags);
    const uint16_t f = static_cast<uint16_t>(flags);
    if (r == 0 && (f & kCupomAberto) != 0) {
      // An open receipt already in payment needs no subtotal, so r stays 0.
      if ((f & kEmPagamento) == 0)
        r = chama_sem_argumentos({S_SUBTOTALIZA_CUPOM_MFD, "Bematech_FI_SubTotalizaCupomMFD"});
    } else if (r == 0 && (f & kEmPagamento) == 0 && cnf_com_recebimento()) {
      r = chama_sem_argumentos({S_SUBTOTALIZA_RECEBIMENTO_MFD, "Bematech_FI_SubTotalizaRecebimentoMFD"});
    }
  }
  return conclui_totalizacao(r, REP_GUARDA_SUBTOTAL);
}

int passo_total() {
  zera_repeticao();
  // The subtotal runs first through its own retrying entry, and its failure stops the total.
  int r = ECFIF_guarda_subtotal(nullptr);
  if (r == 0) r = abre_porta();
  int16_t flags = 0;
  if (r == 0) r = le_flags_fiscais(&flags);
  if (r == 0) {
    const uint16_t f = static_cast<uint16_t>(flags);
    const bool a_totalizar = (f & kCupomAberto) != 0 && (f & kEmPagamento) == 0;
    if (primeira_geracao()) {
      // Older printers total the receipt by starting its closing with a zero discount.
      if (a_totalizar) {
        FnConstTexto3 inicia;
        r = pega_funcao(&inicia, S_INICIA_FECHAMENTO_CUPOM, "Bematech_FI_IniciaFechamentoCupom");
        if (r == 0) r = mapeia_resultado(inicia("D", "%", "0000"), "Bematech_FI_IniciaFechamentoCupom");
      }
    } else if (a_totalizar) {
      r = chama_sem_argumentos({S_TOTALIZA_CUPOM_MFD, "Bematech_FI_TotalizaCupomMFD"});
    } else if ((f & (kCupomAberto | kEmPagamento)) == 0 && cnf_com_recebimento()) {
      r = chama_sem_argumentos({S_TOTALIZA_RECEBIMENTO_MFD, "Bematech_FI_TotalizaRecebimentoMFD"});
    }
  }
  return conclui_totalizacao(r, REP_IMPRIME_TOTAL);
}

// The foot of the receipt: one line for each publicity line set. saida holds 8 lines and CR LF.
void monta_mensagem(char *saida) {
  int n = 0;
  saida[0] = '\0';
  for (int i = 0; i < kLinhasPublicidade; ++i) {
    const Linha &l = bloco().publicidade[i];
    if (l.usada == 1) n += linha_da_mensagem(saida + n, l.texto);
  }
}

int termina_fechamento(const char *mensagem) {
  if (mp4200()) {
    FnTerminaCV0909 termina;
    const int r = pega_funcao(&termina, S_TERMINA_FECHAMENTO_CUPOM_CV0909, "Bematech_FI_TerminaFechamentoCupomCV0909");
    if (r != 0) return r;
    // The MP-4200 call takes the message with 0 and 1.
    return mapeia_resultado(termina(mensagem, 0, 1), "Bematech_FI_TerminaFechamentoCupomCV0909");
  }
  FnConstTexto termina;
  const int r = pega_funcao(&termina, S_TERMINA_FECHAMENTO_CUPOM, "Bematech_FI_TerminaFechamentoCupom");
  if (r != 0) return r;
  return mapeia_resultado(termina(mensagem), "Bematech_FI_TerminaFechamentoCupom");
}

// A refused closing that the printer shows done: the receipt already closed, or no receipt open any more.
bool fechamento_ja_feito() {
  // The extended status is consulted only on non-first-generation models. The state read follows
  // in either case.
  if (!primeira_geracao() && ultimo_status_estendido() == kStatusCupomFechado) return true;
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  return estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE || estado == ECFIF_ESTADO_RZ_FEITA ||
         estado == ECFIF_ESTADO_INCERTO;
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  log(LOG_ENTRADA, "forma_de_pagamento(%u,%s,%s,%s)...", forma, ou_null(valor), ou_null(texto1), ou_null(texto2));
  zera_repeticao();
  // The payment is stored before any check, so it is kept even when it is refused below.
  guarda_pagamento(forma, valor, texto1, texto2);
  Bloco &b = bloco();
  // A zero payment is answered before the printer is asked anything.
  const bool pagamento_zero = !valor_nao_zero(valor);
  // A zero payment on a receipt with a zero amount succeeds without the printer. A zero payment on
  // a receipt with an amount fails with FALHA_ARGUMENTO and is marked for replay.
  if (pagamento_zero && !valor_nao_zero(b.valor)) {
    log(LOG_RESULTADO, "forma_de_pagamento()=%d, tratado como OK.", FALHA_ARGUMENTO);
    return 0;
  }
  char nome[17] = "";
  // The form's name is read at index forma - 1 into 16 characters plus the terminator.
  int r = pagamento_zero ? FALHA_ARGUMENTO : ECFIF_le_forma_de_pagamento(static_cast<int>(forma) - 1, nome);
  if (r != 0) {
    log(LOG_RESULTADO, "forma_de_pagamento()=%d.", r);
    marca_repeticao(REP_FORMA_DE_PAGAMENTO);
    return r;
  }
  if (b.documento == DOC_CNF && totalizador_comando_unico(b.totalizador)) {
    // The closing of the non-fiscal receipt carries its payment.
    if (!valor_nao_zero(b.valor)) {
      // A single-command receipt with no amount refuses the payment with 1.
      r = 1;
    } else {
      std::memcpy(b.ultima_forma, nome, sizeof b.ultima_forma);
      soma_ao_pago(valor);
      marca_alterado();
      log(LOG_RESULTADO, "forma_de_pagamento(), tratado como OK.");
    }
  } else if (((texto1 != nullptr && texto1[0] != '\0') || (texto2 != nullptr && texto2[0] != '\0')) && colunas() <= 0) {
    r = FALHA_ARGUMENTO;
  } else if ((r = efetua_pagamento(forma, valor, texto1, texto2)) == 0) {
    bool vincula = false;
    // The link decision is taken only after the printer accepted the payment.
    const int rv = decide_vinculo(forma, &vincula);
    if (vincula) registra_pagamento(forma, nome, valor);
    std::memcpy(b.ultima_forma, nome, sizeof b.ultima_forma);
    soma_ao_pago(valor);
    marca_alterado();
    // The printer took the payment: a replay would pay it twice.
    if (rv != 0) log(LOG_RESULTADO, "forma_de_pagamento()=%d, tratado como OK.", rv);
  }
  log(LOG_RESULTADO, "forma_de_pagamento(%u,%s,%s,%s)=%d.", forma, ou_null(valor), ou_null(texto1), ou_null(texto2), r);
  if (r != 0) marca_repeticao(REP_FORMA_DE_PAGAMENTO);
  return r;
}

int ECFIF_guarda_subtotal(const char *texto) {
  // fpcomum::tres_tentativas logs under the given name and runs passo_subtotal, which marks its
  // own replay on failure.
  return fpcomum::tres_tentativas(driver, "guarda_subtotal", texto, passo_subtotal);
}

int ECFIF_imprime_total(const char *texto) {
  return fpcomum::tres_tentativas(driver, "imprime_total", texto, passo_total);
}

int ECFIF_fim_venda(void) {
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  // The weak declaration is null when no non-fiscal closing is linked, which gives
  // ECFIF_NAO_SUPORTADO.
  if (estado == ECFIF_ESTADO_CNF) return ECFIF_fim_cnf != nullptr ? ECFIF_fim_cnf() : ECFIF_NAO_SUPORTADO;
  log(LOG_ENTRADA, "fim_venda()...");
  zera_repeticao();
  char mensagem[kLinhasPublicidade * (fpcomum::kTamSlotLinha + 3) + 1];
  monta_mensagem(mensagem);
  int r = abre_porta();
  if (r == 0) r = termina_fechamento(mensagem);
  // A refused closing that the printer shows done is reported as a success.
  if (r != 0 && fechamento_ja_feito()) {
    log(LOG_RESULTADO, "fim_venda()=%d, tratado como OK.", r);
    r = 0;
  }
  if (r == 0) {
    Bloco &b = bloco();
    // A success clears the publicity lines, the amount and the document. The paid sum and payments
    // list are left as they are.
    fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(b.publicidade), kLinhasPublicidade);
    std::memset(b.valor, 0, sizeof b.valor);
    b.documento = DOC_NENHUM;
    marca_alterado();
  } else {
    marca_repeticao(REP_FIM_VENDA);
  }
  log(LOG_RESULTADO, "fim_venda()=%d.", r);
  return r;
}

}  // extern "C"
