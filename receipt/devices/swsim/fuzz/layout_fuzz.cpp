// The bank layout of a cheque from any "SWENFBCO.TXT" and bank text: 45 characters, never past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "si300.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string entrada(reinterpret_cast<const char *>(data), size);
  const size_t corte = entrada.find('\0');
  const std::string banco = corte == std::string::npos ? "1" : entrada.substr(0, corte);
  const std::string arquivo = corte == std::string::npos ? entrada : entrada.substr(corte + 1);
  const std::string layout = si300::layout_cheque(arquivo, banco.c_str());
  if (layout.size() > 45) std::abort();
  char cmc7[256];
  dispimp::converte_cmc7(arquivo.c_str(), cmc7, sizeof cmc7, "/Y=WX^", "::<<>>");
  return 0;
}
