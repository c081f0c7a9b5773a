// Entry points carried from the shared driver template: the fixed answers and the forwarding entries.
#include "daruma_internal.h"
#include "fpcomum_exporta.h"

namespace {

// The cheque reader belongs to the cheque entries, which this driver does not carry: the reading is refused.
int sem_leitor_cmc7(char *, int) { return ECFIF_NAO_SUPORTADO; }

}  // namespace

FPCOMUM_DEFINE_FIXAS(daruma::driver)
FPCOMUM_DEFINE_MODELO(daruma::driver)

extern "C" {

int ECFIF_le_cmc7(char *buffer, int tamanho) {
  return fpcomum::le_cmc7(daruma::driver, buffer, tamanho, sem_leitor_cmc7);
}

}  // extern "C"
