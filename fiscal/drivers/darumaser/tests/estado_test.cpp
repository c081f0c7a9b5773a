// The Daruma serial driver's state, options and identification against the simulated printer.
#include "darumaser_teste.h"

namespace darumasertest {
namespace {
}  // namespace
}  // namespace darumasertest
