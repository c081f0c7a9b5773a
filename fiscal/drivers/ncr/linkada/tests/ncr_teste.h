// The simulated NCR printer behind the linked library (linked, as the driver links it) under the shared driver
// fixture, with the application's notice, envelope and waiting hooks, the clock moving a second at every wait.
#ifndef NCR_TESTS_NCR_TESTE_H
#define NCR_TESTS_NCR_TESTE_H

#include <gtest/gtest.h>

#include <string>

#include "ncrsim.h"
#include "pvfpncr.h"
#include "pvtest_driver.h"

namespace ncrtest {

inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

// The simulated library's journal as the shared fixture reaches it.
struct NcrSimulada {
  static void reinicia() { NCRSIM_reinicia(); }
  static std::string diario() { return NCRSIM_diario(); }
  static void limpa_diario() { NCRSIM_limpa_diario(); }
  static int chamadas(const char *nome) { return NCRSIM_chamadas(nome); }
};

class Linkada : public pvtest::TesteDeBiblioteca<NcrSimulada> {
 protected:
  Linkada() { ganchos_ = pvtest::kAviso | pvtest::kEscalador | pvtest::kEnvelope; }

  static NCRSIM_ESTADO &impressora() { return *NCRSIM_estado(); }
  static void falha(const char *nome, int status, int vezes = 1, int apos = 0, int executa = 0) {
    NCRSIM_falha(nome, apos, vezes, status, executa);
  }
};

}  // namespace ncrtest

#endif
