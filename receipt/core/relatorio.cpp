// The state description report (KTRCB_descreve and the mode codes).
#include <cstdio>

#include "nucleo.h"

namespace ktrcb {

// The report asks its first query through the command entry, which refuses it before a mode is selected.
int descreve(const char *caminho, int completo) {
  (void)completo;
  std::FILE *f = std::fopen(caminho != nullptr ? caminho : "KT7V_CONFIG.TXT", "wb");
  if (f == nullptr) return KTRCB_ERRO_ARQUIVO;
  std::fclose(f);
  return nucleo.modo == 1 || nucleo.modo == 2 ? KTRCB_OK : KTRCB_SEM_MODO;
}

}  // namespace ktrcb
