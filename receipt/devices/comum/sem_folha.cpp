// The slip-station operations of the layers whose printers have none (no slip, cheque or CMC-7 reader; the core
// asks for them only when the model says so). A layer with a slip station defines all of them itself, so this
// unit is not linked into it.
#include "dispimp.h"

extern "C" {

int DISPIMP_imprime_autenticacao(const char *) { return 0; }

int DISPIMP_imprime_cheque(const char *, const char *, const char *, const char *, const char *, const char *) {
  return 0;
}

int DISPIMP_le_cmc7(char *buffer) {
  if (buffer != nullptr) buffer[0] = '\0';
  return 0;
}

}  // extern "C"
