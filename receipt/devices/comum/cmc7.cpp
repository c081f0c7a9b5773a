// The CMC-7 line of a cheque as the core takes it from a vendor's answer.
#include <cstring>

#include "dispimp_comum.h"

namespace dispimp {

void converte_cmc7(const char *linha, char *destino, size_t tamanho, const char *de, const char *para) {
  if (tamanho == 0) return;
  size_t n = 0;
  for (const char *p = linha; *p != '\0' && n + 1 < tamanho; ++p) {
    if (*p == ' ') continue;
    const char *t = std::strchr(de, *p);
    destino[n++] = t != nullptr ? para[t - de] : *p;
  }
  destino[n] = '\0';
}

}  // namespace dispimp
