// Simulated vendor functions of the payments: the payment-form tables, subtotal, total, payments and the
// closing of the receipt with its message.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim_venda.h"

using bemasim::Chamada;
using bemasim::estado;
using bemasim::recusa_estado;

namespace {

bool sem_porta() { return estado().porta_aberta == 0; }

bool documento_com_pagamento() {
  const int d = estado().documento;
  return d == BEMASIM_DOC_CUPOM || d == BEMASIM_DOC_CNF;
}

int paga(Chamada &c, const char *forma, const char *valor) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (!documento_com_pagamento() || e.fase < BEMASIM_FASE_PAGAMENTO) return c.fim(recusa_estado());
  if (e.fase == BEMASIM_FASE_FECHAMENTO) return c.fim(recusa_estado(bemasim::kSt3PagoSemRestante));
  const int n = forma != nullptr ? std::atoi(forma) : 0;
  bool ok = false;
  const int64_t quantia = bemasim::decimal(valor, 2, &ok);
  if (n < 1 || n > e.n_formas || !ok || quantia <= 0 || e.n_pagamentos >= BEMASIM_MAX_PAGAMENTOS) {
    return c.fim(recusa_estado(2));
  }
  BEMASIM_PAGAMENTO &p = e.pagamentos[e.n_pagamentos++];
  std::memcpy(p.forma, e.formas[n - 1].nome, sizeof p.forma);
  p.valor = quantia;
  e.formas[n - 1].total += quantia;
  e.pago += quantia;
  if (bemasim::devido() <= 0) e.fase = BEMASIM_FASE_FECHAMENTO;
  char linha[64];
  std::snprintf(linha, sizeof linha, "%s %s\n", p.forma, valor);
  bemasim::imprime(linha);
  return c.fim(1);
}

// Subtotal (no change of phase) or total (the payments may begin) of the open document of the kind.
int totaliza(const char *nome, int documento, bool total) {
  Chamada c(nome);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (e.documento != documento) return c.fim(recusa_estado());
  if (total && e.fase < BEMASIM_FASE_PAGAMENTO) e.fase = BEMASIM_FASE_PAGAMENTO;
  return c.fim(1);
}

int termina(Chamada &c, const char *mensagem) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (e.documento != BEMASIM_DOC_CUPOM) return c.fim(recusa_estado(bemasim::kSt3CupomFechado));
  if (e.fase != BEMASIM_FASE_FECHAMENTO) return c.fim(recusa_estado());
  std::snprintf(e.venda.mensagem, sizeof e.venda.mensagem, "%s", mensagem != nullptr ? mensagem : "");
  e.grande_total += e.subtotal - e.desconto_subtotal + e.acrescimo_subtotal;
  e.documento = BEMASIM_DOC_NENHUM;
  e.fase = BEMASIM_FASE_ITENS;
  e.venda.coo_ultimo_cupom = e.coo;
  bemasim::imprime(e.venda.mensagem);
  bemasim::imprime("FIM DO CUPOM\n");
  return c.fim(1);
}

// A fixed-width table: each form's name blank-filled to 16, then its total in cents in the columns after it.
void tabela_fixa(char *saida, int posicoes, int tam_entrada) {
  const BEMASIM_ESTADO &e = estado();
  for (int i = 0; i < posicoes; ++i) {
    char entrada[64];
    const char *nome = i < e.n_formas ? e.formas[i].nome : "";
    const long long total = i < e.n_formas ? static_cast<long long>(e.formas[i].total) : 0;
    std::snprintf(entrada, sizeof entrada, "%-16.16s%020lld%-*s", nome, total, tam_entrada - 36, "");
    std::memcpy(saida + i * tam_entrada, entrada, static_cast<size_t>(tam_entrada));
  }
  saida[posicoes * tam_entrada] = '\0';
}

int le_tabela_fixa(const char *nome, char *saida, int posicoes, int tam_entrada) {
  Chamada c(nome);
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (saida != nullptr) tabela_fixa(saida, posicoes, tam_entrada);
  return c.fim(1);
}

}  // namespace

extern "C" {

int Bematech_FI_EfetuaFormaPagamentoIndice(const char *forma, const char *valor) {
  Chamada c("Bematech_FI_EfetuaFormaPagamentoIndice");
  c.texto(forma).texto(valor);
  return paga(c, forma, valor);
}

int Bematech_FI_EfetuaFormaPagamentoIndiceDescricaoForma(const char *forma, const char *valor, const char *descricao) {
  Chamada c("Bematech_FI_EfetuaFormaPagamentoIndiceDescricaoForma");
  c.texto(forma).texto(valor).texto(descricao);
  return paga(c, forma, valor);
}

int Bematech_FI_EfetuaFormaPagamentoIndiceMFD(const char *forma, const char *valor, const char *parcelas,
                                              const char *descricao) {
  Chamada c("Bematech_FI_EfetuaFormaPagamentoIndiceMFD");
  c.texto(forma).texto(valor).texto(parcelas).texto(descricao);
  return paga(c, forma, valor);
}

int Bematech_FI_EfetuaFormaPagamentoIndiceCV0909(const char *forma, const char *valor, const char *parcelas,
                                                 const char *descricao, const char *codigo) {
  Chamada c("Bematech_FI_EfetuaFormaPagamentoIndiceCV0909");
  c.texto(forma).texto(valor).texto(parcelas).texto(descricao).texto(codigo);
  return paga(c, forma, valor);
}

int Bematech_FI_SubTotalizaCupomMFD(void) {
  return totaliza("Bematech_FI_SubTotalizaCupomMFD", BEMASIM_DOC_CUPOM, false);
}

int Bematech_FI_TotalizaCupomMFD(void) { return totaliza("Bematech_FI_TotalizaCupomMFD", BEMASIM_DOC_CUPOM, true); }

int Bematech_FI_SubTotalizaRecebimentoMFD(void) {
  return totaliza("Bematech_FI_SubTotalizaRecebimentoMFD", BEMASIM_DOC_CNF, false);
}

int Bematech_FI_TotalizaRecebimentoMFD(void) {
  return totaliza("Bematech_FI_TotalizaRecebimentoMFD", BEMASIM_DOC_CNF, true);
}

int Bematech_FI_TerminaFechamentoCupom(const char *mensagem) {
  Chamada c("Bematech_FI_TerminaFechamentoCupom");
  c.texto(mensagem);
  return termina(c, mensagem);
}

int Bematech_FI_TerminaFechamentoCupomCV0909(const char *mensagem, int cupom_adicional, int corte) {
  Chamada c("Bematech_FI_TerminaFechamentoCupomCV0909");
  c.texto(mensagem).numero(cupom_adicional).numero(corte);
  return termina(c, mensagem);
}

// MP-4200: "name,flag,name,flag...", the flag 1 when the form takes a linked receipt.
int Bematech_FI_TabelaFormasPagamento(char *tabela) {
  Chamada c("Bematech_FI_TabelaFormasPagamento");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (e.venda.tabela_recusa_apos != 0 && --e.venda.tabela_recusa_apos == 0) return c.fim(recusa_estado());
  int n = 0;
  tabela[0] = '\0';
  for (int i = 0; i < e.n_formas; ++i) {
    if (n >= 392) break;
    n += std::snprintf(tabela + n, static_cast<size_t>(392 - n), "%s%s,%d", i == 0 ? "" : ",", e.formas[i].nome,
                       e.formas[i].vincula != 0 ? 1 : 0);
  }
  return c.fim(1);
}

int Bematech_FI_VerificaFormasPagamento(char *tabela) {
  return le_tabela_fixa("Bematech_FI_VerificaFormasPagamento", tabela, 50, 58);
}

int Bematech_FI_VerificaFormasPagamentoMFD(char *tabela) {
  return le_tabela_fixa("Bematech_FI_VerificaFormasPagamentoMFD", tabela, 20, 46);
}

}  // extern "C"
