// Simulated vendor functions of the payments: the payment-form tables, subtotal, total, payments and the
// closing of the receipt with its message.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bemafiscal.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::Recusa;
using bemasim::estado;

namespace {

bool sem_porta() { return estado().porta_aberta == 0; }

// The fault check comes before the port check, so a queued fault hits even with the port closed; a
// closed port answers 0 without reaching the core. A null form reads as index 0; the amount is
// read with two decimals, and the raw text goes along too.
int paga(Chamada &c, const char *forma, const char *valor) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  const int n = forma != nullptr ? std::atoi(forma) : 0;
  bool ok = false;
  const int64_t quantia = bemasim::decimal(valor, 2, &ok);
  return c.fim(bemasim::responde(simnucleo::paga(n, quantia, ok, valor)));
}

// Subtotal (no change of phase) or total (the payments may begin) of the open document of the kind.
int totaliza(const char *nome, int documento, bool total) {
  // Only the name goes in the journal, because these calls take no arguments.
  Chamada c(nome);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  return c.fim(bemasim::responde(simnucleo::totaliza(documento, total)));
}

// Both closing variants share this path; the core gets the message as received.
int termina(Chamada &c, const char *mensagem) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  return c.fim(bemasim::responde(simnucleo::fecha_cupom(mensagem)));
}

}  // namespace

extern "C" {

// Each payment variant shares paga; the extra arguments only reach the journal.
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

// cupom_adicional and corte are only journaled.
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
  // tabela_recusa_apos counts down once per call, and the call that brings it to zero is refused:
  // with 2, the first call lists the table, the second is refused, and later calls list it again.
  if (e.venda.tabela_recusa_apos != 0 && --e.venda.tabela_recusa_apos == 0) return c.fim(bemasim::responde(Recusa::estado));
  int n = 0;
  tabela[0] = '\0';
  for (int i = 0; i < e.n_formas; ++i) {
    // The text is capped at 392 bytes: snprintf cuts the entry that overflows and the loop stops.
    // After a reset the table reads Dinheiro,0,Cartao,1.
    if (n >= 392) break;
    n += std::snprintf(tabela + n, static_cast<size_t>(392 - n), "%s%s,%d", i == 0 ? "" : ",", e.formas[i].nome,
                       e.formas[i].vincula != 0 ? 1 : 0);
  }
  // Answers 1 even when the table was cut short.
  return c.fim(1);
}

}  // extern "C"
