// Fuzz target: any bytes as a reading the library captured, delivered to callbacks that check what they receive; the
// first byte says after how many characters the line callback stops (0: never).
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "recortes.h"

namespace {

long g_caracteres;
long g_parada;
long g_linhas;

int caracter(int c) {
  if (c < 0 || c > 255) std::abort();
  return ++g_caracteres == g_parada ? 1 : 0;
}

int progresso(const char *texto) {
  if (std::strlen(texto) != 17 || std::strncmp(texto, "Linhas:", 7) != 0) std::abort();
  if (std::atol(texto + 7) != g_linhas++) std::abort();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
  if (n < 2) return 0;
  g_caracteres = 0;
  g_linhas = 0;
  g_parada = dados[0];
  FILE *f = fmemopen(const_cast<uint8_t *>(dados + 1), n - 1, "rb");
  if (f == nullptr) return 0;
  const int r = sweda::entrega_captura(f, &caracter, &progresso);
  fclose(f);
  if (r != 0 && r != -1 && r != 41) std::abort();
  if (g_caracteres > static_cast<long>(n)) std::abort();
  return 0;
}
