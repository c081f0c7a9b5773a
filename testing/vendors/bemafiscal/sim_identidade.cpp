// Simulated vendor functions that answer the printer's identity, counters and the non-fiscal totalizer and
// payment-form tables in the text layouts of each model generation.
#include <cstdio>
#include <cstring>
#include <string>

#include "bemafiscal.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::estado;

namespace {

BEMASIM_DOCUMENTOS &doc() { return estado().documentos; }

const char *ou_padrao(const char *texto, const char *padrao) { return texto[0] != '\0' ? texto : padrao; }

// A query that writes one text answer; without the port the library answers 0.
int responde(const char *funcao, char *saida, const std::string &texto) {
  Chamada c(funcao);
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(0);
  bemasim::copia(saida, texto.c_str());
  return c.fim(1);
}

std::string formata(const char *formato, long long a) {
  char t[64];
  std::snprintf(t, sizeof t, formato, a);
  return t;
}

const char *nome_nao_fiscal(int i) { return i < estado().n_nao_fiscais ? estado().nao_fiscais[i].nome : ""; }
long long total_nao_fiscal(int i) { return i < estado().n_nao_fiscais ? estado().nao_fiscais[i].total : 0; }
const char *nome_forma(int i) { return i < estado().n_formas ? estado().formas[i].nome : ""; }
long long total_forma(int i) { return i < estado().n_formas ? estado().formas[i].total : 0; }

long long recebido() {
  long long t = 0;
  for (int i = 0; i < estado().n_formas; ++i) t += estado().formas[i].total;
  return t;
}

}  // namespace

extern "C" {

int Bematech_FI_NumeroSerieMemoriaMFD(char *s) {
  return responde("Bematech_FI_NumeroSerieMemoriaMFD", s, ou_padrao(doc().serie_mfd, "MD000000000000054321"));
}


int Bematech_FI_ContadorFitaDetalheMFD(char *n) {
  return responde("Bematech_FI_ContadorFitaDetalheMFD", n, formata("%06lld", estado().cfd));
}
int Bematech_FI_SimboloMoeda(char *s) {
  return responde("Bematech_FI_SimboloMoeda", s, ou_padrao(doc().simbolo_moeda, "R$"));
}


// First generation: 50 entries of 44 characters (use count, value, name, filler and a comma).
int Bematech_FI_VerificaRecebimentoNaoFiscal(char *tabela) {
  std::string t;
  char e[64];
  for (int i = 0; i < 50; ++i) {
    std::snprintf(e, sizeof e, "%04d%020lld%-15.15s    ,", 0, total_nao_fiscal(i), nome_nao_fiscal(i));
    t += e;
  }
  return responde("Bematech_FI_VerificaRecebimentoNaoFiscal", tabela, t);
}

// Tape-memory models: 30 entries of 34 characters (name, use count, value and a comma).
int Bematech_FI_VerificaRecebimentoNaoFiscalMFD(char *tabela) {
  std::string t;
  char e[64];
  for (int i = 0; i < 30; ++i) {
    std::snprintf(e, sizeof e, "%-15.15s%04d%014lld,", nome_nao_fiscal(i), 0, total_nao_fiscal(i));
    t += e;
  }
  return responde("Bematech_FI_VerificaRecebimentoNaoFiscalMFD", tabela, t);
}

// MP-4200: the 30 names of 20 characters, and a list of (use count, value) pairs.
int Bematech_FI_VerificaRecebimentoNaoFiscalCV0909(char *lista) {
  std::string t;
  char e[48];
  for (int i = 0; i < 30; ++i) {
    std::snprintf(e, sizeof e, "%s%d,%lld", i == 0 ? "" : "|", 0, total_nao_fiscal(i));
    t += e;
  }
  return responde("Bematech_FI_VerificaRecebimentoNaoFiscalCV0909", lista, t);
}

// First generation: 52 entries of 58 characters (name, total, last amount, linked flag and a comma); the 51st
// is the amount received, the 52nd the change.
int Bematech_FI_VerificaFormasPagamento(char *tabela) {
  std::string t;
  char e[80];
  for (int i = 0; i < 52; ++i) {
    const char *nome = i < 50 ? nome_forma(i) : i == 50 ? "Valor Recebido" : "Troco";
    const long long total = i < 50 ? total_forma(i) : i == 50 ? recebido() : doc().troco;
    const bool vincula = i < estado().n_formas && estado().formas[i].vincula != 0;
    std::snprintf(e, sizeof e, "%-16.16s%020lld%020d%c,", nome, total, 0, vincula ? '1' : '0');
    t += e;
  }
  return responde("Bematech_FI_VerificaFormasPagamento", tabela, t);
}

// Tape-memory models: 20 entries of 46 characters (name, total, last amount, linked flag and a comma).
int Bematech_FI_VerificaFormasPagamentoMFD(char *tabela) {
  std::string t;
  char e[64];
  for (int i = 0; i < 20; ++i) {
    const bool vincula = i < estado().n_formas && estado().formas[i].vincula != 0;
    std::snprintf(e, sizeof e, "%-16.16s%014lld%014d%c,", nome_forma(i), total_forma(i), 0, vincula ? '1' : '0');
    t += e;
  }
  return responde("Bematech_FI_VerificaFormasPagamentoMFD", tabela, t);
}

// MP-4200: the totals of the programmed forms, 20 digits each, separated by commas.
int Bematech_FI_VerificaFormasPagamentoCV0909(char *valores) {
  std::string t;
  char e[32];
  for (int i = 0; i < estado().n_formas; ++i) {
    std::snprintf(e, sizeof e, "%s%020lld", i == 0 ? "" : ",", total_forma(i));
    t += e;
  }
  return responde("Bematech_FI_VerificaFormasPagamentoCV0909", valores, t);
}

}  // extern "C"
