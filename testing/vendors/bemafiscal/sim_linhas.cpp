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
  BEMASIM_ESTADO &e = estado();
  if (e.porta_aberta == 0) return c.fim(0);
  if (e.documento != BEMASIM_DOC_NENHUM && e.documento != BEMASIM_DOC_RELATORIO) {
    return c.fim(bemasim::recusa(0x02, 1));
  }
  if (e.z_feita != 0) return c.fim(bemasim::recusa(0x20, 66));
  if (e.documento == BEMASIM_DOC_NENHUM) {
    bemasim::novo_documento();
    ++e.grg;
    e.documento = BEMASIM_DOC_RELATORIO;
    bemasim::imprime("RELATORIO GERENCIAL\n");
  }
  bemasim::imprime(texto != nullptr ? texto : "");
  return c.fim(1);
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
  if (estado().documento != BEMASIM_DOC_VINCULADO) return c.fim(bemasim::recusa(0x02, 1));
  bemasim::imprime(texto != nullptr ? texto : "");
  return c.fim(1);
}

}  // extern "C"
