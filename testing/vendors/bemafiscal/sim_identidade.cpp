// Simulated identity and counter answers: terminal number, CRO, CRZ, serial numbers, brand and model, the
// count of owner substitutions, the reductions left and the tax-rate lists.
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

int Bematech_FI_NumeroCaixa(char *caixa) {
  return responde("Bematech_FI_NumeroCaixa", caixa, [](char *s) {
    // MP-4200 models answer three digits.
    bemasim::copia(s, estado().numero_caixa + (bemasim::mp4200() ? 1 : 0));
  });
}

int Bematech_FI_NumeroIntervencoes(char *cro) {
  return responde("Bematech_FI_NumeroIntervencoes", cro, [](char *s) { numero(s, 4, estado().cro); });
}

int Bematech_FI_NumeroReducoes(char *crz) {
  return responde("Bematech_FI_NumeroReducoes", crz, [](char *s) { numero(s, 4, estado().crz); });
}

// The serial number: 15 characters on first-generation models, 20 on the others.
int Bematech_FI_NumeroSerie(char *serie) {
  return responde("Bematech_FI_NumeroSerie", serie, [](char *s) { std::sprintf(s, "%.15s", estado().numero_serie); });
}

int Bematech_FI_NumeroSerieMFD(char *serie) {
  return responde("Bematech_FI_NumeroSerieMFD", serie, [](char *s) { bemasim::copia(s, estado().numero_serie); });
}

int Bematech_FI_NumeroSerieCV0909(char *serie) {
  return responde("Bematech_FI_NumeroSerieCV0909", serie, [](char *s) { bemasim::copia(s, estado().numero_serie); });
}

int Bematech_FI_NumeroSubstituicoesProprietario(char *substituicoes) {
  return responde("Bematech_FI_NumeroSubstituicoesProprietario", substituicoes,
                  [](char *s) { numero(s, 4, estado().arquivos.substituicoes); });
}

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

int Bematech_FI_MarcaModeloTipoImpressoraMFD(char *marca, char *modelo, char *tipo) {
  Chamada c("Bematech_FI_MarcaModeloTipoImpressoraMFD");
  c.saida_marcada().saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(0);
  bemasim::copia(marca, estado().arquivos.marca[0] != 0 ? estado().arquivos.marca : "BEMATECH");
  bemasim::copia(modelo, estado().arquivos.modelo[0] != 0 ? estado().arquivos.modelo : estado().modelo);
  bemasim::copia(tipo, "ECF-IF");
  return c.fim(1);
}

}  // extern "C"
