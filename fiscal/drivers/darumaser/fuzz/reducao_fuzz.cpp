// The slicer of the last reduction's answer on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "reducao.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  // The answer buffer holds a terminating zero after the bytes received.
  std::vector<char> resposta(dados, dados + tamanho);
  resposta.push_back('\0');
  darumaser::TextoRz textos[darumaser::kMaxTextosRz];
  const int n = darumaser::fatia_rz(resposta.data(), static_cast<int>(tamanho), textos);
  if (n < 0 || n > darumaser::kMaxTextosRz) __builtin_trap();
  for (int i = 0; i < n; ++i) {
    if (textos[i].campo < 0 || textos[i].campo >= 120 || std::strlen(textos[i].texto) > 18) __builtin_trap();
  }
  return 0;
}
