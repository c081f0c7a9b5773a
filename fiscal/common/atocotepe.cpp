// The carried end of an Ato COTEPE generation: the work buffer is released.
#include <cstdlib>

#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

int atocotepe_termina(const Driver &d, void *registro) {
  log(d.bit_resultado, "atocotepe_termina.");
  auto *r = static_cast<ECFIF_ATOCOTEPE *>(registro);
  if (r == nullptr) return 0;
  std::free(r->buffer);
  r->buffer = nullptr;
  return 0;
}

}  // namespace fpcomum
