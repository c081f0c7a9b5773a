// Any answer through the binary field readers (every width at every offset, bounded by the answer) and through
// the tax-rate walk (each index's record taken from the answer's bytes, a zero byte ending the table).
#include <cstdint>
#include <cstring>
#include <vector>

#include "campos.h"

namespace {

struct Tabela {
  const uint8_t *dados;
  int tamanho;
};

int registro(int indice, uint8_t *saida, void *contexto) {
  const auto *t = static_cast<const Tabela *>(contexto);
  const int offset = indice * 2;
  if (offset + 1 >= t->tamanho || t->dados[offset] == 0) return 19;
  std::memset(saida, 0, 12);
  saida[0] = t->dados[offset + 1] % 2 == 0 ? 0 : 20;
  return 0;
}

}  // namespace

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
  Tabela tabela = {copia.data(), n};
  for (int k = 0; k < 31; ++k) {
    const int r = ibm::busca_aliquota(k, n > 0 && copia[0] % 2 == 0 ? 0 : 20, &registro, &tabela);
    if (r != -15 && r != -19 && (r < 0 || r > 16)) __builtin_trap();
  }
  return 0;
}
