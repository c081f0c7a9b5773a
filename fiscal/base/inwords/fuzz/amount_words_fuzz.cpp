// Fuzz target: arbitrary text as the amount's digits, written into a buffer whose capacity the first byte
// chooses; the output must stay within the capacity, be empty or begin with "(", and the guard must hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvinwords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const int capacidade = 1 + data[0] % 400;
  const std::string digitos(reinterpret_cast<const char *>(data + 1), size - 1);
  constexpr unsigned char kGuarda = 0x5A;
  unsigned char buffer[400 + 16];
  std::memset(buffer, kGuarda, sizeof buffer);
  char *texto = EXTENSO_escreve_valor(reinterpret_cast<char *>(buffer), capacidade, digitos.c_str());
  const size_t n = std::strlen(texto);
  if (n >= static_cast<size_t>(capacidade)) std::abort();
  if (n > 0 && texto[0] != '(') std::abort();
  for (size_t i = capacidade; i < sizeof buffer; ++i) {
    if (buffer[i] != kGuarda) std::abort();
  }
  return 0;
}
