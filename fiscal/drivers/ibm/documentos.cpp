// The document layer: the management report.
#include <cstdio>

#include "ibm_interno.h"
#include "pvfpbase.h"

extern "C" {

int ECFIF_c85_abrir_relatorio(int tipo) {
  log(ibm::LOG_ENTRADA, "c85_abrir_relatorio(%d)", tipo);
  const char argumento[2] = {static_cast<char>('0' + tipo / 10 % 10), static_cast<char>('0' + tipo % 10)};
  return ECFIBM2_exec_argum_(221, 0, argumento, 2);
}

int ECFIF_abre_relatorio(void) {
  int32_t tipo = ECFIBM2_tipo_relger;
  if (fpcomum::tipo_do_relatorio(&tipo) == 0) tipo = ECFIBM2_tipo_relger;
  int r = ECFIF_c85_abrir_relatorio(tipo);
  log(ibm::LOG_ENTRADA, "abre_relatorio(%d)=%d.", tipo, r);
  if (r == ECFIF_ERRO_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFIBM2_tipo_relger);
    log(ibm::LOG_ENTRADA, "assume padrao: abre_relatorio(%d)=%d.", ECFIBM2_tipo_relger, r);
  }
  return r;
}

}  // extern "C"
