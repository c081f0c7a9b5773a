// The carried CMC-7 entry: the caller's buffer is checked before the driver's reader runs.
#include "fpcomum.h"

namespace fpcomum {

namespace {
constexpr int kArgumento = 2;
}

int le_cmc7(const Driver &d, char *texto, int tamanho, int (*leitor)(char *, int)) {
  log(d.bit_entrada, "le_cmc7()...");
  const int r = texto == nullptr || tamanho < 1 ? kArgumento : leitor(texto, tamanho);
  if (r != 0) log(d.bit_resultado, "le_cmc7()=%d.", r);
  return r;
}

}  // namespace fpcomum
