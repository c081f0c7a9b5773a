// Entry points that the frame calls and that the sale, reading and table work supplies: each answers 15
// (not supported) until its own source replaces the line here.
#include "bematech_internal.h"

extern "C" {


}  // extern "C"
