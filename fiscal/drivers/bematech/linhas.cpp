// Free-text lines of an open management report or linked receipt: queued in the pending-lines buffer, or
// printed at once when expanded.
#include "bematech_internal.h"

using namespace bema;
using fpcomum::ou_null;

extern "C" {

int ECFIF_imprime_linha(const char *texto) {
  const int r = acrescenta_linha_pendente(0, texto);
  log(LOG_FORNECEDOR, "imprime_linha(%s)=%d.", ou_null(texto), r);
  return r;
}

int ECFIF_imprime_expandido(const char *texto) {
  // The pending lines go first; when they cannot, the expanded line waits too, so that nothing is lost.
  int r = descarrega_pendentes();
  if (r == 0) r = imprime_linha_imediata(1, texto);
  log(LOG_FORNECEDOR, "imprime_expandido(%s)=%d.", ou_null(texto), r);
  return r;
}

}  // extern "C"
