// The per-bank layout file read from any bytes, for the bank argument its first bytes make.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../layout_banco.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
  const std::string texto(reinterpret_cast<const char *>(dados), n);
  const std::string banco = fpminimas::codigo_do_banco(texto.substr(0, n > 6 ? 6 : n).c_str());
  if (banco.size() != 4) __builtin_trap();
  std::string linha;
  for (bool cr : {false, true}) {
    if (fpminimas::procura_layout(texto, banco, 292, cr, &linha) && (linha.size() < 4 || linha.size() > 292)) {
      __builtin_trap();
    }
  }
  return 0;
}
