// The payment-form file reader on any text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textos.h"

namespace {
int mesmo(int c) { return c; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  char nomes[20 * 17];
  swedaser::formas_do_texto(reinterpret_cast<const char *>(dados), tamanho, 20, nomes, &mesmo);
  for (int i = 0; i < 20; ++i) {
    if (std::strlen(nomes + i * 17) > 16) __builtin_trap();
  }
  return 0;
}
