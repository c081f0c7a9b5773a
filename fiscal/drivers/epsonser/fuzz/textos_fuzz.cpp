// The cheque layout row reader on any file, and the line filter on any line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "textos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 4) return 0;
  char codigo[5];
  std::memcpy(codigo, dados, 4);
  codigo[4] = '\0';
  epsonser::LinhaDoBanco leitor(codigo);
  for (size_t i = 4; i < tamanho; ++i) {
    if (leitor.recebe(dados[i])) {
      if (std::strlen(leitor.linha()) > 49) std::abort();
      break;
    }
  }
  // The filter works on lines of up to 60 characters, each pass adding one at the most.
  char linha[128] = {};
  const size_t n = tamanho - 4 < 100 ? tamanho - 4 : 100;
  std::memcpy(linha, dados + 4, n);
  for (int vez = 0; vez < 10 && std::strlen(linha) < 110 && epsonser::parte_linha(linha); ++vez) {
  }
  return 0;
}
