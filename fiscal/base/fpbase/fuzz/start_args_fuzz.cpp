// Fuzz target: arbitrary text as one start-up argument; the shared settings must keep values they can hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pvecfif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string argumento(reinterpret_cast<const char *>(data), size);
  const int tomado = ECFCOMUM_tratou_argumento(argumento.c_str());
  if (tomado != 0 && tomado != 1) std::abort();
  if (ECFIF_veloc_serial < 7 || ECFIF_veloc_serial > 12) std::abort();
  if (ECFIF_paridade < 0 || ECFIF_paridade > 2) std::abort();
  if (ECFIF_inicio_dia_com_lx != 0 && ECFIF_inicio_dia_com_lx != 1) std::abort();
  return 0;
}
