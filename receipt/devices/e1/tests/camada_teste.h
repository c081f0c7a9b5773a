// The E1 device layer under test, linked with the emulation core as the library has them: a fresh simulated
// printer, the application's notice and waiting hooks, and a clock that moves one second at every wait.
#ifndef CAMADA_TESTE_H
#define CAMADA_TESTE_H

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispimp.h"
#include "e1.h"
#include "pvktrcb.h"
#include "pvtest_aplicacao.h"
#include "pvtest_e1.h"
#include "pvtest_processo.h"
#include "pvtest_relogio.h"

namespace camada_teste {

class Camada : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the case run without the library goes on without the simulator.
    if (!pvtest::em_processo_novo("E1_SEM_BIBLIOTECA")) {
      ASSERT_TRUE(sim().carregado()) << dlerror();
      sim().reinicia();
    }
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_escalador();
    app_->ao_esperar([this] { relogio_.avanca(); });
  }

  void TearDown() override { app_.reset(); }

  static pvtest::SimuladorE1 &sim() { return pvtest::SimuladorE1::carrega(); }

  // Option words as "EMUL.INI" would give them, then the device opened as the core opens it.
  static void abre(const std::vector<std::string> &opcoes = {}) {
    for (const std::string &o : opcoes) DISPIMP_tratou_argumento(o.c_str());
    DISPIMP_inicia();
  }

  // The vendor calls since the journal was last cleared, one per element.
  static std::vector<std::string> chamadas() {
    std::vector<std::string> v;
    std::istringstream s(sim().diario());
    for (std::string l; std::getline(s, l);) v.push_back(l);
    return v;
  }

  static std::string papel() { return sim().papel(); }

  // The notices as "code" or "code:text", in order.
  std::vector<std::string> avisos() const { return app_->avisos_em_texto(); }

  int segundos_esperados() const { return relogio_.passados(); }

  std::unique_ptr<pvtest::Aplicacao> app_;
  pvtest::RelogioFixo relogio_{2024, 12, 18, 10, 30, 0};
};

}  // namespace camada_teste

#endif
