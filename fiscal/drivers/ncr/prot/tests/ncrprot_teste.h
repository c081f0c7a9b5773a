// The simulated NCR printer as the driver tests reach it (its control functions found with dlsym in the copy of
// the protocol library the driver binds) under the shared driver fixture, with the application's notice,
// envelope and waiting hooks, the clock moving a second at every wait.
#ifndef NCRPROT_TESTS_NCRPROT_TESTE_H
#define NCRPROT_TESTS_NCRPROT_TESTE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "ncrsim.h"
#include "pvfpncrprot.h"
#include "pvtest_carregada.h"
#include "pvtest_driver.h"

namespace ncrtest {

struct Simulador {
  void (*reinicia)();
  void (*modelo)(const char *);
  NCRSIM_ESTADO *(*estado)();
  void (*falha)(const char *, int, int, int, int);
  void (*resposta_longa)(int, int);
  const char *(*diario)();
  int (*chamadas)(const char *);
  void (*limpa_diario)();

  // The library the driver binds by the same name (loaded here first when the driver has not yet).
  static Simulador &carrega() {
    static Simulador s = [] {
      Simulador x{};
      void *h = dlopen("libNCRProt.so", RTLD_NOW);
      if (h == nullptr) return x;
      pvtest::liga(h, x.reinicia, "NCRSIM_reinicia");
      pvtest::liga(h, x.modelo, "NCRSIM_modelo");
      pvtest::liga(h, x.estado, "NCRSIM_estado");
      pvtest::liga(h, x.falha, "NCRSIM_falha");
      pvtest::liga(h, x.resposta_longa, "NCRSIM_resposta_longa");
      pvtest::liga(h, x.diario, "NCRSIM_diario");
      pvtest::liga(h, x.chamadas, "NCRSIM_chamadas");
      pvtest::liga(h, x.limpa_diario, "NCRSIM_limpa_diario");
      return x;
    }();
    return s;
  }
};

inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

class Ncr : public pvtest::TesteDeBiblioteca<pvtest::DiarioCarregado<Simulador>> {
 protected:
  Ncr() { ganchos_ = pvtest::kAviso | pvtest::kEscalador | pvtest::kEnvelope; }

  void monta() override {
    ASSERT_NE(sim().reinicia, nullptr) << dlerror();
    sim().reinicia();
  }

  static Simulador &sim() { return Simulador::carrega(); }
  static NCRSIM_ESTADO &impressora() { return *sim().estado(); }
  // The next `vezes` calls of nome (a library function, or a command as three digits) answer status.
  static void falha(const char *nome, int status, int vezes = 1, int apos = 0, int executa = 0) {
    sim().falha(nome, apos, vezes, status, executa);
  }
};

}  // namespace ncrtest

#endif
