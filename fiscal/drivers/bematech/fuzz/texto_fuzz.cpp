// Fuzz target: arbitrary bytes as the report-type file, a start-up argument and a header line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvfpbematech.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string texto(reinterpret_cast<const char *>(data), size);

  // mkstemp rewrites the six X characters in place, so the name must be a writable array. The file
  // gets the raw input bytes so the report-type reader sees them exactly.
  char arquivo[] = "/tmp/bemafuzzXXXXXX";
  const int fd = mkstemp(arquivo);
  if (fd < 0) return 0;
  FILE *f = fdopen(fd, "wb");
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  int32_t numero = -1;
  const int achou = ECFBEMAT2_le_numero_de_arquivo(arquivo, 2, &numero);
  std::remove(arquivo);
  // A found number must lie in 0..99, and when none is found the output must keep its -1.
  if (achou != 0 && (numero < 0 || numero > 99)) std::abort();
  if (achou == 0 && numero != -1) std::abort();

  const int tomado = ECFIF_tratou_argumento(texto.c_str());
  if (tomado != 0 && tomado != 1) std::abort();

  char linha[64];
  const int n = ECFBEMAT2_extrai_linha_cliche(linha, texto.c_str(), 48, 1);
  // The header line may take at most 48 columns, and the returned count must match the terminated
  // text left in linha.
  if (n < 0 || n > 48 || std::strlen(linha) != static_cast<size_t>(n)) std::abort();
  return 0;
}
