// The simulated vendor library as the driver tests reach it: its control functions found with dlsym in the
// copy the driver loads, and the shared driver fixture that starts each test on a fresh printer and driver.
#ifndef BEMATECH_TESTS_SIMULADOR_H
#define BEMATECH_TESTS_SIMULADOR_H

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bemafiscal_sim.h"
#include "pvfpbematech.h"
#include "pvtest_carregada.h"
#include "pvtest_driver.h"
#include "pvtest_filho.h"

namespace bematest {

struct Simulador {
  void (*reinicia)();
  void (*modelo)(const char *);
  BEMASIM_ESTADO *(*estado)();
  void (*falha)(const char *, int, const BEMASIM_FALHA *);
  void (*falha_simples)(const char *, int, int, int, int, int, int);
  const char *(*diario)();
  int (*chamadas)(const char *);
  void (*limpa_diario)();

  // The library the driver binds by the same name (loaded here first when the driver has not yet).
  static Simulador &carrega() {
    static Simulador s = [] {
      Simulador x{};
      void *h = dlopen("libbemafiscal.so.7", RTLD_NOW);
      if (h == nullptr) return x;
      pvtest::liga(h, x.reinicia, "BEMASIM_reinicia");
      pvtest::liga(h, x.modelo, "BEMASIM_modelo");
      pvtest::liga(h, x.estado, "BEMASIM_estado");
      pvtest::liga(h, x.falha, "BEMASIM_falha");
      pvtest::liga(h, x.falha_simples, "BEMASIM_falha_simples");
      pvtest::liga(h, x.diario, "BEMASIM_diario");
      pvtest::liga(h, x.chamadas, "BEMASIM_chamadas");
      pvtest::liga(h, x.limpa_diario, "BEMASIM_limpa_diario");
      return x;
    }();
    return s;
  }
};

using pvtest::conteudo;
inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

// The clock runs a thousand times faster from now on (the test set is preloaded with libfaketime), so that
// the driver's 5-second waits take a few milliseconds.
inline void acelera_relogio() {
  std::ofstream(std::string(std::getenv("PV_TEST_DIR") != nullptr ? std::getenv("PV_TEST_DIR") : ".") +
                "/faketime.rc")
      << "+0 x1000\n";
}

// Runs one test of this program in a child process whose loader path is caminho (see pvtest_filho.h).
using pvtest::no_filho;
using pvtest::roda_filho;

// A fresh simulated printer of the given model and a driver with its port closed, block zeroed and no
// firmware version read; the log goes to the test's folder, off until a test sets ECFLOG_modo. The clock is the
// wall clock and no hook of the application is set.
class Bematech : public pvtest::TesteDeBiblioteca<pvtest::DiarioCarregado<Simulador>> {
 protected:
  Bematech() {
    relogio_fixo_ = false;
    ganchos_ = 0;
  }

  void monta() override {
    ASSERT_NE(sim().reinicia, nullptr) << dlerror();
    ECFIF_fim_protocolo();
    sim().reinicia();
    std::memset(ECFIF_nvmem.bloco, 0, ECFIF_nvmem.tamanho);
    ECFIF_nvmem.flags = 0;
    ECFIF_versao_firmware = 0;
    ECFIF_inicio_dia_com_lx = 0;
    ECFBEMAT2_colunas_ecf = 0;
  }
  // A clock the case stood takes its file away with it.
  void desmonta() override {
    if (relogio_) std::remove("faketime.rc");
  }

  // A printer of the model whose driver port is open (model detected).
  void modelo(const char *texto) {
    sim().modelo(texto);
    ECFIF_fim_protocolo();
  }
  static void falha(const char *funcao, int vezes, int resultado, int ack = 6, int st1 = 0, int st2 = 0,
                    int st3 = 0) {
    sim().falha_simples(funcao, vezes, resultado, ack, st1, st2, st3);
  }
  static Simulador &sim() { return Simulador::carrega(); }
  static BEMASIM_ESTADO &impressora() { return *sim().estado(); }
};

}  // namespace bematest

#endif
