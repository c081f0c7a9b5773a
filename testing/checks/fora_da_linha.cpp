// Defines the sample's declared function only; the build links it with a deliverable that its line in the
// sample lines does not name.
#include "pvcheck_amostra.h"

extern "C" __attribute__((visibility("default"))) int AMOSTRA_declarada(void) { return 1; }
