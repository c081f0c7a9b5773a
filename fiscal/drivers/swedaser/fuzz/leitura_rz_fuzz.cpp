// The Z reduction's dump reader on any blocks: the input split at line feeds into blocks 1, 2, 3...
#include <cstddef>
#include <cstdint>
#include <string>

#include "leitura_rz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  char texto[swedaser::kTamListaRz + 1];
  swedaser::ListaRz l(texto, swedaser::kTamListaRz);
  uint64_t slot[120] = {};
  const std::string t(reinterpret_cast<const char *>(dados), tamanho);
  int bloco = 1;
  for (size_t i = 0; i <= t.size();) {
    size_t fim = t.find('\n', i);
    if (fim == std::string::npos) fim = t.size();
    const std::string b = t.substr(i, fim - i);
    l.bloco(bloco++, b.c_str(), static_cast<int>(b.size()), slot);
    i = fim + 1;
  }
  l.le_entradas(slot);
  for (int c = 0; c < 256; ++c) swedaser::converte_carac_mf(c, (c & 1) != 0);
  return 0;
}
