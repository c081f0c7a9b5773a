// Simulated tax-rate lists and reductions left in the fiscal memory.
#include <cstdio>
#include <cstring>
#include <string>

#include "bemafiscal.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::estado;

namespace {

constexpr int kCapacidadeMfd = 2046;

// One text answer of the printer, made by escreve from the state when the port is open.
template <typename F>
int responde(const char *funcao, char *saida, F escreve) {
  Chamada c(funcao);
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(0);
  if (saida != nullptr) escreve(saida);
  return c.fim(1);
}

// "dddd," for each of 16 positions; ISS only: the ISS rates packed from the first position.
void lista_de_aliquotas(char *saida, bool so_iss) {
  const BEMASIM_ESTADO &e = estado();
  std::string lista;
  int n = 0;
  for (int i = 0; i < e.n_aliquotas && i < BEMASIM_MAX_ALIQUOTAS; ++i) {
    if (so_iss && e.aliquotas[i].issqn == 0) continue;
    char t[8];
    std::snprintf(t, sizeof t, "%04d", static_cast<int>(e.aliquotas[i].percentual % 10000));
    if (n > 0) lista += ',';
    lista += t;
    ++n;
  }
  for (; n < BEMASIM_MAX_ALIQUOTAS; ++n) lista += n > 0 ? ",0000" : "0000";
  std::strcpy(saida, lista.c_str());
}

void numero(char *saida, int digitos, long valor) { std::sprintf(saida, "%0*ld", digitos, valor); }

}  // namespace

extern "C" {

int Bematech_FI_ReducoesRestantesMFD(char *restantes) {
  return responde("Bematech_FI_ReducoesRestantesMFD", restantes, [](char *s) {
    const int crz = estado().crz;
    numero(s, 4, crz < kCapacidadeMfd ? kCapacidadeMfd - crz : 0);
  });
}

int Bematech_FI_RetornoAliquotas(char *aliquotas) {
  return responde("Bematech_FI_RetornoAliquotas", aliquotas, [](char *s) { lista_de_aliquotas(s, false); });
}

int Bematech_FI_VerificaAliquotasIss(char *aliquotas) {
  return responde("Bematech_FI_VerificaAliquotasIss", aliquotas, [](char *s) { lista_de_aliquotas(s, true); });
}

}  // extern "C"
