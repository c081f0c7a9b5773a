// The Dataregis driver's tests: the application harness over the driver and the simulated Dataregis printer on
// port 1 of the serial bench (in this process, on the same faked clock), with a waiting hook that moves that clock
// a second whenever the printer has nothing left to do but wait.
#ifndef DATAREGIS_TESTS_DATAREGIS_TESTE_H
#define DATAREGIS_TESTS_DATAREGIS_TESTE_H

#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pvfpdataregis.h"
#include "pvsimdataregis.h"
#include "pvtest_aplicacao.h"
#include "pvtest_relogio.h"
#include "simecf.h"

namespace dataregistest {

inline std::string arquivo(const char *nome) {
  std::ifstream f(nome, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Dataregis : public ::testing::Test {
 protected:
  void SetUp() override {
    simdataregis::registra_codec();
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("dataregis", "/dev/ttyS0");
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_envelope();
    app_->instala_escalador();
    app_->ao_esperar([this] {
      if (sim_->ocioso(1000)) relogio_->avanca(1);
    });
    ECFIF_veloc_serial = 11;
  }

  void TearDown() override {
    app_.reset();
    sim_.reset();
    relogio_.reset();
  }

  simecf::Simulador &sim() { return *sim_; }

  std::string enviado() {
    sim().ocioso();  // the bytes still unread by the printer reach its trace
    std::string s;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido == '>') s += t.bytes;
    }
    return s;
  }
  std::vector<std::string> diario() { return sim().diario(); }

  void falha(simecf::TipoFalha tipo, const std::string &comando, int codigo = 0, const std::string &bytes = "") {
    simecf::Falha f;
    f.tipo = tipo;
    f.comando = comando;
    f.codigo = codigo;
    f.bytes = bytes;
    sim().falha(f);
  }

  template <typename F>
  auto com_estado(F f) {
    auto trava = sim().trava();
    return f(sim().estado());
  }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<pvtest::Aplicacao> app_;
};

}  // namespace dataregistest

#endif
