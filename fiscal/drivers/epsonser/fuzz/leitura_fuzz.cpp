// The gross sales line of a fiscal-memory reading file ("LEIT_VB.TXT") on any file: the text search, the line
// reader and the money cleaner.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fpserial_leituras.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  std::FILE *f = std::tmpfile();
  if (f == nullptr) return 0;
  std::fwrite(dados, 1, tamanho, f);
  const long onde = fpserial::busca_texto(f, "Venda Bruta(R$)");
  char linha[82];
  int n = 0;
  const int r = fpserial::le_linha(f, onde < 0 ? 0 : onde, linha, 80, &n, 1);
  if ((r == 0 || r == 3) && (std::strlen(linha) > 81 || n > 81)) std::abort();
  char valor[82];
  fpserial::limpa_valor(valor, r == 0 || r == 3 ? linha : "");
  std::fclose(f);
  return 0;
}
