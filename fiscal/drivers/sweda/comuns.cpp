// Entry points carried from the shared driver template: those that only log, and the consumer, state, information,
// clock, configuration, item-limit, rounding, X-reading and deferred-reduction entries over this driver's routines.
#include "fpcomum_exporta.h"
#include "sweda_internal.h"

FPCOMUM_DEFINE_SO_REGISTRAM(sweda::driver)
FPCOMUM_DEFINE_CONSULTAS(sweda::driver)
