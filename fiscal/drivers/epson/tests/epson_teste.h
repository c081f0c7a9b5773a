// The simulated Epson library as the driver tests reach it (its control functions found with dlsym in the copy
// the driver loads) and the fixture that starts each test on a fresh printer with the application's notice and
// waiting hooks, under a faked clock that moves one second at every wait.
#ifndef EPSON_TESTS_EPSON_TESTE_H
#define EPSON_TESTS_EPSON_TESTE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fpcomum_teste.h"
#include "epsonsim.h"
#include "pvfpepson.h"

namespace epsontest {

// The three families the tests run on.
constexpr const char *kPrimeira = "TM-T88 FBII";   // model 7: the first family
constexpr const char *kFbiii = "TM-T88 FBIII";     // model 8: the extended item functions
constexpr const char *kScu = "TM-T800F";           // model 9: the EPSON_SCU_ functions

// Offsets in the driver's persistent block.
constexpr int kPublicidade = 0;
constexpr int kDescritivas = 424;
constexpr int kQtdPagamentosCcd = 653;
constexpr int kQtdPagamentos = 654;
constexpr int kPagamentosCcd = 655;
constexpr int kArgsItem = 1015;
constexpr int kArgsPagamento = 1294;
constexpr int kConsumidor = 1416;
constexpr int kLinhasRelatorio = 1548;
constexpr int kPosicaoItem = 2315;
constexpr int kEstadoVerao = 2319;
constexpr int kTipoRelatorio = 2323;
constexpr int kTipoCnf = 2327;
constexpr int kValorOperacao = 2331;
constexpr int kTotalCnf = 2345;
constexpr int kDocumento = 2353;
constexpr int kJornada = 2354;

struct Simulador {
  void (*reinicia)();
  void (*modelo)(const char *);
  EPSONSIM_ESTADO *(*estado)();
  void (*falha)(const char *, int, const EPSONSIM_FALHA *);
  void (*falha_simples)(const char *, int, int, const char *);
  const char *(*diario)();
  int (*chamadas)(const char *);
  void (*limpa_diario)();

  // The library the driver binds by the same name (loaded here first when the driver has not yet).
  static Simulador &carrega() {
    static Simulador s = [] {
      Simulador x{};
      void *h = dlopen("libInterfaceEpson.so.4", RTLD_NOW);
      if (h == nullptr) return x;
      x.reinicia = reinterpret_cast<void (*)()>(dlsym(h, "EPSONSIM_reinicia"));
      x.modelo = reinterpret_cast<void (*)(const char *)>(dlsym(h, "EPSONSIM_modelo"));
      x.estado = reinterpret_cast<EPSONSIM_ESTADO *(*)()>(dlsym(h, "EPSONSIM_estado"));
      x.falha = reinterpret_cast<void (*)(const char *, int, const EPSONSIM_FALHA *)>(dlsym(h, "EPSONSIM_falha"));
      x.falha_simples = reinterpret_cast<void (*)(const char *, int, int, const char *)>(
          dlsym(h, "EPSONSIM_falha_simples"));
      x.diario = reinterpret_cast<const char *(*)()>(dlsym(h, "EPSONSIM_diario"));
      x.chamadas = reinterpret_cast<int (*)(const char *)>(dlsym(h, "EPSONSIM_chamadas"));
      x.limpa_diario = reinterpret_cast<void (*)()>(dlsym(h, "EPSONSIM_limpa_diario"));
      return x;
    }();
    return s;
  }
};

using fpteste::conteudo;
using fpteste::em_ordem;
using fpteste::nome_do_modelo;
using fpteste::ocorrencias;
using fpteste::texto_do_log;

class Epson : public fpteste::BancadaCom<Simulador, EPSONSIM_ESTADO> {
 protected:
  static void falha(const char *funcao, int vezes, int resultado, const char *erro) {
    sim().falha_simples(funcao, vezes, resultado, erro);
  }
  // A fault that acts first and then reports the error.
  static void falha_executando(const char *funcao, const char *erro, int sem_resposta = 0) {
    EPSONSIM_FALHA f{};
    f.resultado = 1;
    f.executa = 1;
    f.sem_resposta = sem_resposta;
    if (erro != nullptr) std::snprintf(f.erro, sizeof f.erro, "%s", erro);
    sim().falha(funcao, 1, &f);
  }

  // Seconds the driver waited since the test began.
  int segundos_esperados() const { return relogio_->passados(); }
};

// The same on each of the three families.
class EpsonModelos : public Epson, public ::testing::WithParamInterface<const char *> {};

}  // namespace epsontest

#endif
