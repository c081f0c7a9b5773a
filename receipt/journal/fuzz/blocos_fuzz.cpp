// Fuzz target: arbitrary bytes as an operation file's content, read with both readers, with and without a
// filter; every block handed over must lie inside the input and end with the zero the readers add.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string.h>

#include "pvjournal.h"

namespace {

struct Entrada {
  const uint8_t *inicio;
  size_t tamanho;
  int parar_em;
  int vistos;
};

void confere(const void *d, int n, Entrada *e) {
  if (n < 0 || static_cast<size_t>(n) > e->tamanho) std::abort();
  const auto *p = static_cast<const uint8_t *>(d);
  if (p[n] != 0) std::abort();
  if (n > 0 && memmem(e->inicio, e->tamanho, p, static_cast<size_t>(n)) == nullptr) std::abort();
}

int simples(const void *d, int n, void *u) {
  auto *e = static_cast<Entrada *>(u);
  confere(d, n, e);
  if (n == 0) std::abort();  // the plain reader never hands an empty block
  return ++e->vistos == e->parar_em;
}

int tipado(const void *d, int n, void *u, int tipo) {
  auto *e = static_cast<Entrada *>(u);
  confere(d, n, e);
  if (tipo < 0 || tipo > 255) std::abort();
  return ++e->vistos == e->parar_em;
}

int impares(int tipo, void *) { return tipo & 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho > 1 << 20) return 0;
  const int n = static_cast<int>(tamanho);
  const int parar = tamanho > 0 ? dados[0] % 8 : 0;
  Entrada e{dados, tamanho, parar, 0};
  ZFDET_extraiu_decodificado(dados, n, nullptr, simples, &e);
  e.vistos = 0;
  ZFDET_extraiu_decodificado(dados, n, impares, simples, &e);
  e.vistos = 0;
  ZFDET_extrai_decodificado(dados, n, nullptr, tipado, &e);
  e.vistos = 0;
  ZFDET_extrai_decodificado(dados, n, impares, tipado, &e);
  return 0;
}
