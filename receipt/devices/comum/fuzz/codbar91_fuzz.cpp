// Any word of "CODBAR91.CFG": every setting stays within its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dispimp_comum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string palavra(reinterpret_cast<const char *>(data), size);
  // Every field starts inside its range, so any value outside a range after the call was put there
  // by trata_codbar91.
  dispimp::AjustesCodbar91 a{52, 3, 1, 2};
  dispimp::trata_codbar91(a, palavra.c_str(), 1);
  if (a.altura < 1 || a.altura > 255 || a.largura < 1 || a.largura > 6 || a.fonte < 0 || a.fonte > 1 ||
      a.posicao < 0 || a.posicao > 3) {
    // The abort is how the fuzzer reports a word that left a setting out of range.
    std::abort();
  }
  return 0;
}
