// Entry points carried from the shared driver template: the fixed answers and the forwarding entries.
#include "epson_internal.h"
#include "fpcomum_exporta.h"

FPCOMUM_DEFINE_FIXAS(epson::driver)
FPCOMUM_DEFINE_MODELO(epson::driver)
