// The simulated Mecaf printer's frame decoder over any byte stream.
#include <cstddef>
#include <cstdint>

#include "quadro_mecaf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
  simmecaf::Decodificador d;
  for (size_t i = 0; i < n; ++i) {
    if (d.recebe(dados[i]) == simmecaf::Decodificador::QUADRO) {
      const int c = d.comando();
      if (c < 0 || c > 99) __builtin_trap();
      (void)d.argumento();
    }
  }
  return 0;
}
