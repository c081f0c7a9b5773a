// Any answer through the binary field readers: every width at every offset, bounded by the answer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "campos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  const int n = static_cast<int>(tamanho > 400 ? 400 : tamanho);
  std::vector<uint8_t> copia(dados, dados + n);
  for (int largura = 0; largura <= 9; ++largura) {
    for (int offset = -1; offset <= n; ++offset) {
      uint64_t v = 0;
      if (ibm::campo_be(copia.data(), n, offset, largura, &v)) {
        uint8_t campo[8];
        std::memcpy(campo, copia.data() + offset, static_cast<size_t>(largura));
        ibm::inverte(campo, largura);
        if (ibm::numero_le(campo, largura) != v) __builtin_trap();
      }
    }
  }
  std::vector<char> texto(static_cast<size_t>(n) * 2 + 1);
  if (ibm::hexa(texto.data(), copia.data(), n) != 2 * n) __builtin_trap();
  return 0;
}
