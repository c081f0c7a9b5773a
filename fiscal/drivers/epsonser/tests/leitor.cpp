// The serial layer's byte reader as the driver calls it, counted: the tests' waiting hook keeps the faked clock
// standing while the driver still finds bytes to read.
#include <dlfcn.h>

#include <atomic>

#include "epsonser_teste.h"

namespace {
std::atomic<long> g_lidos{0};
}

long epsontest::bytes_lidos() { return g_lidos.load(); }

extern "C" int nSERIALleRX(int porta) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "nSERIALleRX"));
  const int byte = real(porta);
  if (byte >= 0) ++g_lidos;
  return byte;
}
