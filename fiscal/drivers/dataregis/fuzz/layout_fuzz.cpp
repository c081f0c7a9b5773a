// The cheque layout file read from any bytes, for any bank argument.
#include <cstddef>
#include <cstdint>
#include <string>

#include "layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
  const std::string texto(reinterpret_cast<const char *>(dados), n);
  const size_t corte = n > 6 ? 6 : n;
  const std::string banco = dataregis::codigo_do_banco(texto.substr(0, corte).c_str());
  if (banco.size() != 4) __builtin_trap();
  if (dataregis::procura_layout(texto, banco).size() != 24) __builtin_trap();
  return 0;
}
