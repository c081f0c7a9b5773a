// The CMC-7 line of a cheque: the carried entry, which checks the caller's buffer before the driver's reader runs,
// and the conversion of the reader's answer into the characters the application expects.
#include <cstring>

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

int converte_cmc7(char *saida, const char *texto, int maximo, const char *ignorados) {
  int k = 0;
  for (; texto != nullptr && *texto != '\0' && k < maximo; ++texto) {
    const char c = *texto;
    if (std::strchr(ignorados, c) != nullptr) continue;
    saida[k++] = c == '/' ? ':' : c == '=' ? '<' : c == '^' ? '>' : c;
  }
  saida[k] = '\0';
  return k;
}

}  // namespace fpcomum
