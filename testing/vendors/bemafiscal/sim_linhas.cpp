// Simulated vendor functions that print lines into a management report or a linked non-fiscal receipt.
#include <cstring>

#include "bemafiscal.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::estado;

namespace {

// Opens a management report when none is open, then prints the text; any other open document refuses.
int linha_de_relatorio(const char *nome, const char *texto) {
  Chamada c(nome);
  c.texto(texto);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(0);
  return c.fim(bemasim::responde(simnucleo::linha_de_relatorio(texto, true)));
}

}  // namespace

extern "C" {

int Bematech_FI_RelatorioGerencial(const char *texto) {
  return linha_de_relatorio("Bematech_FI_RelatorioGerencial", texto);
}

int Bematech_FI_UsaRelatorioGerencialMFD(const char *texto) {
  return linha_de_relatorio("Bematech_FI_UsaRelatorioGerencialMFD", texto);
}

int Bematech_FI_UsaRelatorioGerencialCV0909(const char *texto) {
  return linha_de_relatorio("Bematech_FI_UsaRelatorioGerencialCV0909", texto);
}

int Bematech_FI_UsaComprovanteNaoFiscalVinculado(const char *texto) {
  Chamada c("Bematech_FI_UsaComprovanteNaoFiscalVinculado");
  c.texto(texto);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(0);
  return c.fim(bemasim::responde(simnucleo::linha_de_vinculado(texto)));
}

}  // extern "C"
