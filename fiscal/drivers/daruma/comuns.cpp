// Entry points carried from the shared driver template: the fixed answers and the forwarding entries.
#include "daruma_internal.h"
#include "fpcomum_exporta.h"

FPCOMUM_DEFINE_FIXAS(daruma::driver)
FPCOMUM_DEFINE_MODELO(daruma::driver)
