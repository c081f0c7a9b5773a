// Simulated vendor functions of non-fiscal documents: non-fiscal receipts opened on the printer or printed in
// one command (withdrawal, supply, receipt for a totalizer), linked receipts and their copies, management
// reports, and the table of non-fiscal totalizer names.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bemafiscal.h"
#include "sim_venda.h"

using bemasim::Chamada;
using bemasim::estado;
using bemasim::recusa_estado;

namespace {

constexpr int kTamNomeTotalizador = 20;

bool sem_porta() { return estado().porta_aberta == 0; }
bool livre() { return estado().documento == BEMASIM_DOC_NENHUM && estado().z_feita == 0; }

void abre_documento(int documento) {
  BEMASIM_ESTADO &e = estado();
  bemasim::novo_documento();
  e.documento = documento;
  e.fase = BEMASIM_FASE_ITENS;
  e.n_itens = 0;
  e.subtotal = e.desconto_subtotal = e.acrescimo_subtotal = e.pago = 0;
  e.n_pagamentos = 0;
}

void guarda_consumidor(const char *doc, const char *nome, const char *endereco) {
  const char *textos[3] = {doc, nome, endereco};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(estado().consumidor[i], sizeof estado().consumidor[i], "%s", textos[i] != nullptr ? textos[i] : "");
  }
}

void imprime_linha(const char *rotulo, const char *texto) {
  char linha[128];
  std::snprintf(linha, sizeof linha, "%s %s\n", rotulo, texto != nullptr ? texto : "");
  bemasim::imprime(linha);
}

int abre_recebimento(Chamada &c, const char *doc, const char *nome, const char *endereco) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (!livre()) return c.fim(recusa_estado());
  abre_documento(BEMASIM_DOC_CNF);
  ++estado().gnf;
  guarda_consumidor(doc, nome, endereco);
  bemasim::imprime("COMPROVANTE NAO FISCAL\n");
  return c.fim(1);
}

int fecha_recebimento(Chamada &c, const char *mensagem) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (e.documento != BEMASIM_DOC_CNF) return c.fim(recusa_estado(bemasim::kSt3CupomFechado));
  if (e.fase != BEMASIM_FASE_FECHAMENTO) return c.fim(recusa_estado());
  e.documento = BEMASIM_DOC_NENHUM;
  e.fase = BEMASIM_FASE_ITENS;
  bemasim::imprime(mensagem != nullptr ? mensagem : "");
  bemasim::imprime("FIM DO COMPROVANTE\n");
  return c.fim(1);
}

// A whole non-fiscal receipt in one command: the amount goes to *total (and to the named payment form).
int comando_unico(Chamada &c, const char *rotulo, const char *valor, const char *forma, int64_t *total,
                  int totalizador) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (!livre()) return c.fim(recusa_estado());
  bool ok = false;
  const int64_t quantia = bemasim::decimal(valor, 2, &ok);
  if (!ok || quantia <= 0) return c.fim(recusa_estado(2));
  if (totalizador > 0 && totalizador > e.n_nao_fiscais) return c.fim(recusa_estado(2));
  bemasim::novo_documento();
  ++e.gnf;
  if (total != nullptr) *total += quantia;
  if (totalizador > 0) e.nao_fiscais[totalizador - 1].total += quantia;
  if (forma != nullptr) {
    for (int i = 0; i < e.n_formas; ++i) {
      if (std::strcmp(e.formas[i].nome, forma) == 0) e.formas[i].total += quantia;
    }
  }
  imprime_linha(rotulo, valor);
  return c.fim(1);
}

int totalizadores(const char *nome, char *saida) {
  Chamada c(nome);
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  const BEMASIM_ESTADO &e = estado();
  for (int i = 0; i < BEMASIM_MAX_NAO_FISCAIS; ++i) {
    char entrada[kTamNomeTotalizador + 1];
    std::snprintf(entrada, sizeof entrada, "%-20.20s", i < e.n_nao_fiscais ? e.nao_fiscais[i].nome : "");
    std::memcpy(saida + i * kTamNomeTotalizador, entrada, kTamNomeTotalizador);
  }
  saida[BEMASIM_MAX_NAO_FISCAIS * kTamNomeTotalizador] = '\0';
  return c.fim(1);
}

// The form of a linked receipt: a known one that takes linked receipts (-1 otherwise).
int forma_vinculavel(const char *nome) {
  const BEMASIM_ESTADO &e = estado();
  for (int i = 0; i < e.n_formas; ++i) {
    if (nome != nullptr && std::strcmp(e.formas[i].nome, nome) == 0) return e.formas[i].vincula != 0 ? i : -1;
  }
  return -1;
}

int abre_vinculado(Chamada &c, int forma, const char *doc, const char *nome, const char *endereco) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (!livre()) return c.fim(recusa_estado());
  if (forma < 0) return c.fim(recusa_estado(2));
  abre_documento(BEMASIM_DOC_VINCULADO);
  ++e.cdc;
  guarda_consumidor(doc, nome, endereco);
  e.comprovantes.coo_vinculado = e.coo;
  std::memcpy(e.comprovantes.forma_vinculada, e.formas[forma].nome, sizeof e.comprovantes.forma_vinculada);
  imprime_linha("COMPROVANTE DE CREDITO OU DEBITO", e.formas[forma].nome);
  return c.fim(1);
}

int copia_vinculado(const char *nome, bool segunda_via) {
  Chamada c(nome);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (!livre() || e.comprovantes.coo_vinculado == 0) return c.fim(recusa_estado());
  if (segunda_via) {
    bemasim::novo_documento();
    ++e.comprovantes.segundas_vias;
    imprime_linha("SEGUNDA VIA", e.comprovantes.forma_vinculada);
  } else {
    ++e.comprovantes.reimpressoes;
    imprime_linha("REIMPRESSAO", e.comprovantes.forma_vinculada);
  }
  return c.fim(1);
}

int abre_relatorio(const char *nome, const char *tipo) {
  Chamada c(nome);
  c.texto(tipo);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (!livre()) return c.fim(recusa_estado());
  const int n = tipo != nullptr ? std::atoi(tipo) : 0;
  if (n < 1 || n > e.comprovantes.tipos_relatorio) return c.fim(recusa_estado());
  abre_documento(BEMASIM_DOC_RELATORIO);
  ++e.grg;
  e.tipo_relatorio = n;
  imprime_linha("RELATORIO GERENCIAL", tipo);
  return c.fim(1);
}

int fecha_relatorio(Chamada &c) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (e.documento != BEMASIM_DOC_RELATORIO) return c.fim(recusa_estado(bemasim::kSt3CupomFechado));
  e.documento = BEMASIM_DOC_NENHUM;
  bemasim::imprime("FIM DO RELATORIO\n");
  return c.fim(1);
}

}  // namespace

extern "C" {

int Bematech_FI_AbreRecebimentoNaoFiscalMFD(const char *cpf_cnpj, const char *nome, const char *endereco) {
  Chamada c("Bematech_FI_AbreRecebimentoNaoFiscalMFD");
  c.texto(cpf_cnpj).texto(nome).texto(endereco);
  return abre_recebimento(c, cpf_cnpj, nome, endereco);
}

int Bematech_FI_AbreRecebimentoNaoFiscalCV0909(const char *cpf_cnpj, const char *nome, const char *endereco) {
  Chamada c("Bematech_FI_AbreRecebimentoNaoFiscalCV0909");
  c.texto(cpf_cnpj).texto(nome).texto(endereco);
  return abre_recebimento(c, cpf_cnpj, nome, endereco);
}

int Bematech_FI_FechaRecebimentoNaoFiscalMFD(const char *mensagem) {
  Chamada c("Bematech_FI_FechaRecebimentoNaoFiscalMFD");
  c.texto(mensagem);
  return fecha_recebimento(c, mensagem);
}

int Bematech_FI_FechaRecebimentoNaoFiscalCV0909(const char *mensagem, int corte) {
  Chamada c("Bematech_FI_FechaRecebimentoNaoFiscalCV0909");
  c.texto(mensagem).numero(corte);
  return fecha_recebimento(c, mensagem);
}

int Bematech_FI_Sangria(const char *valor) {
  Chamada c("Bematech_FI_Sangria");
  c.texto(valor);
  return comando_unico(c, "SANGRIA", valor, nullptr, &estado().comprovantes.sangrias, 0);
}

int Bematech_FI_Suprimento(const char *valor, const char *forma) {
  Chamada c("Bematech_FI_Suprimento");
  c.texto(valor).texto(forma);
  return comando_unico(c, "SUPRIMENTO", valor, forma, &estado().comprovantes.suprimentos, 0);
}

int Bematech_FI_SangriaCV0909(const char *valor, const char *mensagem) {
  Chamada c("Bematech_FI_SangriaCV0909");
  c.texto(valor).texto(mensagem);
  return comando_unico(c, "SANGRIA", valor, nullptr, &estado().comprovantes.sangrias, 0);
}

int Bematech_FI_SuprimentoCV0909(const char *valor, const char *mensagem) {
  Chamada c("Bematech_FI_SuprimentoCV0909");
  c.texto(valor).texto(mensagem);
  return comando_unico(c, "SUPRIMENTO", valor, nullptr, &estado().comprovantes.suprimentos, 0);
}

int Bematech_FI_RecebimentoNaoFiscal(const char *indice, const char *valor, const char *forma) {
  Chamada c("Bematech_FI_RecebimentoNaoFiscal");
  c.texto(indice).texto(valor).texto(forma);
  const int n = indice != nullptr ? std::atoi(indice) : 0;
  return comando_unico(c, "RECEBIMENTO", valor, forma, nullptr, n < 1 ? BEMASIM_MAX_NAO_FISCAIS + 1 : n);
}

int Bematech_FI_VerificaTotalizadoresNaoFiscais(char *nomes) {
  return totalizadores("Bematech_FI_VerificaTotalizadoresNaoFiscais", nomes);
}

int Bematech_FI_VerificaTotalizadoresNaoFiscaisMFD(char *nomes) {
  return totalizadores("Bematech_FI_VerificaTotalizadoresNaoFiscaisMFD", nomes);
}

int Bematech_FI_VerificaTotalizadoresNaoFiscaisCV0909(char *nomes) {
  return totalizadores("Bematech_FI_VerificaTotalizadoresNaoFiscaisCV0909", nomes);
}

int Bematech_FI_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor, const char *coo) {
  Chamada c("Bematech_FI_AbreComprovanteNaoFiscalVinculado");
  c.texto(forma).texto(valor).texto(coo);
  return abre_vinculado(c, forma_vinculavel(forma), nullptr, nullptr, nullptr);
}

int Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD(const char *forma, const char *valor, const char *coo,
                                                     const char *cpf_cnpj, const char *nome, const char *endereco) {
  Chamada c("Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD");
  c.texto(forma).texto(valor).texto(coo).texto(cpf_cnpj).texto(nome).texto(endereco);
  return abre_vinculado(c, forma_vinculavel(forma), cpf_cnpj, nome, endereco);
}

int Bematech_FI_AbreComprovanteNaoFiscalVinculadoCV0909(int sequencia, const char *forma, int parcelas, int parcela,
                                                        const char *cpf_cnpj, const char *nome,
                                                        const char *endereco) {
  Chamada c("Bematech_FI_AbreComprovanteNaoFiscalVinculadoCV0909");
  c.numero(sequencia).texto(forma).numero(parcelas).numero(parcela).texto(cpf_cnpj).texto(nome).texto(endereco);
  const int n = forma != nullptr ? std::atoi(forma) : 0;
  const BEMASIM_ESTADO &e = estado();
  const int indice = n >= 1 && n <= e.n_formas && e.formas[n - 1].vincula != 0 ? n - 1 : -1;
  return abre_vinculado(c, indice, cpf_cnpj, nome, endereco);
}

int Bematech_FI_FechaComprovanteNaoFiscalVinculado(void) {
  Chamada c("Bematech_FI_FechaComprovanteNaoFiscalVinculado");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (e.documento != BEMASIM_DOC_VINCULADO) return c.fim(recusa_estado(bemasim::kSt3CupomFechado));
  e.documento = BEMASIM_DOC_NENHUM;
  bemasim::imprime("FIM DO COMPROVANTE\n");
  return c.fim(1);
}

int Bematech_FI_ReimpressaoNaoFiscalVinculadoMFD(void) {
  return copia_vinculado("Bematech_FI_ReimpressaoNaoFiscalVinculadoMFD", false);
}

int Bematech_FI_ReimpressaoNaoFiscalVinculadoCV0909(void) {
  return copia_vinculado("Bematech_FI_ReimpressaoNaoFiscalVinculadoCV0909", false);
}

int Bematech_FI_SegundaViaNaoFiscalVinculadoMFD(void) {
  return copia_vinculado("Bematech_FI_SegundaViaNaoFiscalVinculadoMFD", true);
}

int Bematech_FI_SegundaViaNaoFiscalVinculadoCV0909(void) {
  return copia_vinculado("Bematech_FI_SegundaViaNaoFiscalVinculadoCV0909", true);
}

int Bematech_FI_AbreRelatorioGerencialMFD(const char *tipo) {
  return abre_relatorio("Bematech_FI_AbreRelatorioGerencialMFD", tipo);
}

int Bematech_FI_AbreRelatorioGerencialCV0909(const char *tipo) {
  return abre_relatorio("Bematech_FI_AbreRelatorioGerencialCV0909", tipo);
}

int Bematech_FI_FechaRelatorioGerencial(void) {
  Chamada c("Bematech_FI_FechaRelatorioGerencial");
  return fecha_relatorio(c);
}

int Bematech_FI_FechaRelatorioGerencialCV0909(int corte) {
  Chamada c("Bematech_FI_FechaRelatorioGerencialCV0909");
  c.numero(corte);
  return fecha_relatorio(c);
}

}  // extern "C"
