// The simulated printer's frame decoder over any byte stream.
#include <cstddef>
#include <cstdint>

#include "quadro_dataregis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
  simdataregis::Decodificador d;
  for (size_t i = 0; i < n; ++i) {
    if (d.recebe(dados[i]) == simdataregis::Decodificador::QUADRO) {
      if (d.bruto().size() != 5 + static_cast<uint8_t>(d.bruto()[3])) __builtin_trap();
      (void)d.argumento();
    }
  }
  return 0;
}
