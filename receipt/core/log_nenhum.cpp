// The libraries without the fiscal log channel have nowhere to write the core's failures; the answer codes
// still tell them.
#include "nucleo.h"

namespace ktrcb {

void registra_falha_gravacao(const char *, const char *) {}

}  // namespace ktrcb
