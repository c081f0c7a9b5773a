// The key search of the serial drivers' configuration files ("BMTCFPAG.CFG") on any file contents: the section
// line, then every key of the payment forms from the offset after it, as the driver reads them.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fpserial_configuracao.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho == 0) return 0;
  std::FILE *f = fmemopen(const_cast<uint8_t *>(dados), tamanho, "r");
  if (f == nullptr) return 0;
  char linha[256];
  long depois = 0;
  if (fpserial::le_chave_cfg(f, 0, "[FORMAS DE PAGAMENTO]", linha, sizeof linha, &depois) == 0) {
    for (int i = 1; i <= 50; ++i) {
      char chave[8];
      std::snprintf(chave, sizeof chave, "%02d=", i);
      long proximo = 0;
      fpserial::le_chave_cfg(f, depois, chave, linha, sizeof linha, &proximo);
    }
  }
  // A small line buffer: the long lines are refused, never cut short.
  fpserial::le_chave_cfg(f, 0, "0", linha, 4, &depois);
  std::fclose(f);
  return 0;
}
