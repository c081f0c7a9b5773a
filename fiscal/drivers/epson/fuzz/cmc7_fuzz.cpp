// Fuzz target: any reader answer converted into a CMC-7 line of the caller's capacity (first byte), as the cheque
// reader does: an answer that does not fit is refused, one that fits is converted from its second character on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fpcomum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const int tamanho = data[0] % 80 + 1;
  const std::string resposta(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::unique_ptr<char[]> texto(new char[static_cast<size_t>(tamanho)]);
  if (static_cast<int>(std::strlen(resposta.c_str())) >= tamanho || resposta.empty()) return 0;
  const int n = fpcomum::converte_cmc7(texto.get(), resposta.c_str() + 1, tamanho - 1, " ");
  if (n < 0 || n > tamanho - 1 || std::strlen(texto.get()) != static_cast<size_t>(n)) std::abort();
  for (int i = 0; i < n; ++i) {
    if (texto[i] == ' ' || texto[i] == '/' || texto[i] == '=' || texto[i] == '^') std::abort();
  }
  return 0;
}
