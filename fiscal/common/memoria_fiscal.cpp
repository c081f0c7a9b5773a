// Fiscal-memory and tape-memory file entries that only forward to the driver's own.
#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

int mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa) {
  return ECFIF_mfd_em_arq_por_coo(arquivo, saida, faixa);
}

}  // namespace fpcomum
