// Simulated vendor functions of non-fiscal documents: non-fiscal receipts opened on the printer or printed in
// one command (withdrawal, supply, receipt for a totalizer), linked receipts and their copies, management
// reports, and the table of non-fiscal totalizer names.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bemafiscal.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::Recusa;
using bemasim::estado;

namespace {

// Width of one name slot in the totalizer table; longer names are cut and shorter ones are padded
// with spaces.
constexpr int kTamNomeTotalizador = 20;

bool sem_porta() { return estado().porta_aberta == 0; }

// A command with the port open and no fault pending: the core's answer.
template <typename F>
int executa(Chamada &c, F operacao) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  return c.fim(bemasim::responde(operacao()));
}

int abre_recebimento(Chamada &c, const char *doc, const char *nome, const char *endereco) {
  return executa(c, [&] { return simnucleo::abre_recebimento(doc, nome, endereco); });
}

int fecha_recebimento(Chamada &c, const char *mensagem) {
  return executa(c, [&] { return simnucleo::fecha_recebimento(mensagem); });
}

// A whole non-fiscal receipt in one command: the amount goes to *total (and to the named payment form).
int comando_unico(Chamada &c, const char *rotulo, const char *valor, const char *forma, int64_t *total,
                  int totalizador) {
  return executa(c, [&] {
    bool ok = false;
    // An unparseable amount is not refused here; the core gets ok false and decides.
    const int64_t quantia = bemasim::decimal(valor, 2, &ok);
    return simnucleo::comando_unico(rotulo, valor, quantia, ok, forma, total, totalizador);
  });
}

// Writes every slot, including those past n_nao_fiscais as 20 spaces, so with the name CONTA in
// slot 0 the output starts with CONTA and 15 spaces.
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
  // The NUL goes right after the last slot, at index BEMASIM_MAX_NAO_FISCAIS * 20.
  saida[BEMASIM_MAX_NAO_FISCAIS * kTamNomeTotalizador] = '\0';
  return c.fim(1);
}

// The form of a linked receipt: a known one that takes linked receipts (-1 otherwise).
int forma_vinculavel(const char *nome) {
  const BEMASIM_ESTADO &e = estado();
  for (int i = 0; i < e.n_formas; ++i) {
    // Matching is exact and case-sensitive, and the first matching name decides: if that form does
    // not allow linked receipts the answer is -1, even when a later form has the same name.
    if (nome != nullptr && std::strcmp(e.formas[i].nome, nome) == 0) return e.formas[i].vincula != 0 ? i : -1;
  }
  return -1;
}

int abre_vinculado(Chamada &c, int forma, const char *doc, const char *nome, const char *endereco) {
  return executa(c, [&] { return simnucleo::abre_vinculado(forma, doc, nome, endereco); });
}

int copia_vinculado(const char *nome, bool segunda_via) {
  Chamada c(nome);
  return executa(c, [&] { return simnucleo::copia_vinculado(segunda_via); });
}

int abre_relatorio(const char *nome, const char *tipo) {
  Chamada c(nome);
  c.texto(tipo);
  // Non-numeric tipo reads as 0, like null.
  return executa(c, [&] { return simnucleo::abre_relatorio(tipo != nullptr ? std::atoi(tipo) : 0); });
}

int fecha_relatorio(Chamada &c) {
  return executa(c, [] { return simnucleo::fecha_relatorio(); });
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
  // The close goes the same way as in the MFD form.
  return fecha_recebimento(c, mensagem);
}

int Bematech_FI_Sangria(const char *valor) {
  Chamada c("Bematech_FI_Sangria");
  c.texto(valor);
  // No payment form and totalizer 0; the withdrawal total is the field updated through the
  // pointer.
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
  // No running total is passed for this command; the amount goes to the totalizer number instead.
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
  // This form has no customer fields, so the core receives nulls for them.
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
  // Index 0 or a number above the form count gives -1, as does a form that exists but does not
  // allow linked receipts.
  const int indice = n >= 1 && n <= e.n_formas && e.formas[n - 1].vincula != 0 ? n - 1 : -1;
  return abre_vinculado(c, indice, cpf_cnpj, nome, endereco);
}

int Bematech_FI_FechaComprovanteNaoFiscalVinculado(void) {
  Chamada c("Bematech_FI_FechaComprovanteNaoFiscalVinculado");
  // The close takes no arguments, so nothing besides the name is journaled.
  return executa(c, [] { return simnucleo::fecha_vinculado(); });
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
