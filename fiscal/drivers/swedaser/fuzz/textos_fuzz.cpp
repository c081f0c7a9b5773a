// The payment-form and cheque-layout file readers on any text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "textos.h"

namespace {
// Identity filter, so the names come back unchanged.
int mesmo(int c) { return c; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  // Twenty names of 16 characters plus a terminator each, checked one by one below.
  char nomes[20 * 17];
  swedaser::formas_do_texto(reinterpret_cast<const char *>(dados), tamanho, 20, nomes, &mesmo);
  for (int i = 0; i < 20; ++i) {
    if (std::strlen(nomes + i * 17) > 16) __builtin_trap();
  }
  char linha[58];
  swedaser::linha_de_cheque(reinterpret_cast<const char *>(dados), tamanho, "0001", linha);
  // The cheque line must end with its terminator at index 57.
  if (linha[57] != '\0') __builtin_trap();
  for (int i = 1; i <= 26; ++i) swedaser::numero_de_cheque(linha, i);
  swedaser::valor_de_cheque(std::string(reinterpret_cast<const char *>(dados), tamanho).c_str());
  return 0;
}
