// The cheque layout reader on any layout file: the first input bytes are the bank code and the room for the
// layout bytes, the rest the file's contents.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fpserial_configuracao.h"
#include "pvtest_pasta_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 4) return 0;
  const char banco[4] = {static_cast<char>(dados[0]), static_cast<char>(dados[1]), static_cast<char>(dados[2]), 0};
  const int maximo = dados[3];
  static const std::string arquivo = std::string(pvtest::pasta_de_fuzz("layout_fuzz")) + "/BTMFDBAN.CFG";
  if (std::FILE *f = std::fopen(arquivo.c_str(), "wb")) {
    std::fwrite(dados + 4, 1, tamanho - 4, f);
    std::fclose(f);
  }
  uint8_t bytes[256];
  fpserial::layout_do_banco(arquivo.c_str(), banco, "00151100106185054650205081012", bytes, maximo);
  char codigo[4];
  fpserial::alinha_com_zeros(codigo, banco, 3);
  return 0;
}
