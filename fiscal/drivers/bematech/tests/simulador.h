// The simulated vendor library as the driver tests reach it: its control functions found with dlsym in the
// copy the driver loads, and the test fixture that starts each test on a fresh printer and driver.
#ifndef BEMATECH_TESTS_SIMULADOR_H
#define BEMATECH_TESTS_SIMULADOR_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bemafiscal_sim.h"
#include "pvfpbematech.h"
#include "pvfplog.h"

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
      x.reinicia = reinterpret_cast<void (*)()>(dlsym(h, "BEMASIM_reinicia"));
      x.modelo = reinterpret_cast<void (*)(const char *)>(dlsym(h, "BEMASIM_modelo"));
      x.estado = reinterpret_cast<BEMASIM_ESTADO *(*)()>(dlsym(h, "BEMASIM_estado"));
      x.falha = reinterpret_cast<void (*)(const char *, int, const BEMASIM_FALHA *)>(dlsym(h, "BEMASIM_falha"));
      x.falha_simples =
          reinterpret_cast<void (*)(const char *, int, int, int, int, int, int)>(dlsym(h, "BEMASIM_falha_simples"));
      x.diario = reinterpret_cast<const char *(*)()>(dlsym(h, "BEMASIM_diario"));
      x.chamadas = reinterpret_cast<int (*)(const char *)>(dlsym(h, "BEMASIM_chamadas"));
      x.limpa_diario = reinterpret_cast<void (*)()>(dlsym(h, "BEMASIM_limpa_diario"));
      return x;
    }();
    return s;
  }
};

// A fresh simulated printer of the given model and a driver with its port closed, block zeroed and no
// firmware version read; the log goes to the test's folder, off until a test sets ECFLOG_modo.
class Bematech : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim().reinicia, nullptr) << dlerror();
    std::strcpy(ECFLOG_path, "log");
    ECFLOG_modo = 0;
    ECFIF_fim_protocolo();
    sim().reinicia();
    std::memset(ECFIF_nvmem.bloco, 0, ECFIF_nvmem.tamanho);
    ECFIF_nvmem.flags = 0;
    ECFIF_versao_firmware = 0;
    ECFIF_inicio_dia_com_lx = 0;
    ECFBEMAT2_colunas_ecf = 0;
  }

  static Simulador &sim() { return Simulador::carrega(); }
  static BEMASIM_ESTADO &impressora() { return *sim().estado(); }
  static std::string diario() { return sim().diario(); }
};

}  // namespace bematest

#endif
