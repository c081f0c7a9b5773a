// The Mecaf Z reduction, which ECFIF_repete repeats while it did not go through.
#include "mecaf_internal.h"
#include "pvfpbase.h"
#include "receptor.h"

using namespace mecaf;

namespace mecaf {

// The printer's status (command 32, five hexadecimal pairs): 0 with status byte n (1 to 5) in *byte.
int le_status(int n, int *byte) {
  const int r = ECFMECAF_exec(32);
  if (r != 0) return r;
  *byte = ECFIF_tam_retorno >= 2 * n ? byte_hexa(ECFIF_retornado + 2 * (n - 1)) : 0;
  return 0;
}

}  // namespace mecaf

extern "C" {

int ECFIF_reducao_z(void) {
  log(LOG_DETALHE, "reducao_z()...");
  ECFMCFAX_o_que_repetir = 0;
  int byte3 = 0;
  int r = le_status(3, &byte3);
  if (r != 0) {
    ECFMCFAX_o_que_repetir = 1;
    return r;
  }
  if ((byte3 & 0x40) != 0) {
    ECFMCFAX_o_que_repetir = 1;
    return 11;
  }
  r = ECFMECAF_exec_argum(16, "0");
  log(LOG_DETALHE, "reducao_z()=%d.", r);
  if (r == 11 || r == 16) {
    log(LOG_FALHA, "reducao_z()=%d, tratado como OK.", r);
    r = 0;
  } else if (r != 0) {
    ECFMCFAX_o_que_repetir = 1;
  }
  ECFMCFAUX_retardo(16);
  ECFMCFAUX_limpa_buffers_da_serial();
  return r;
}

int ECFIF_rz_sem_esperar(void) { return ECFIF_reducao_z(); }

}  // extern "C"
