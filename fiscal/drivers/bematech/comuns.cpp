// Entry points carried from the shared driver template: the fixed answers and the forwarding entries.
#include "bematech_internal.h"
#include "fpcomum_exporta.h"

FPCOMUM_DEFINE_FIXAS(bema::driver)
FPCOMUM_DEFINE_MODELO(bema::driver)
