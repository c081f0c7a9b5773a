// The Sweda serial driver's tests: the application harness over the driver, the simulated Sweda printer on port
// 1 of the serial bench (in this process, on the same faked clock), and a waiting hook that moves that clock a
// second whenever the printer has nothing left to do but wait.
#ifndef SWEDASER_TESTS_SWEDASER_TESTE_H
#define SWEDASER_TESTS_SWEDASER_TESTE_H

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pvbancada.h"
#include "pvfplog.h"
#include "pvfpswedaser.h"
#include "pvserial.h"
#include "pvtest_aplicacao.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"
#include "simecf.h"

namespace swedasertest {

class Sweda : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0x03;
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("sweda", "/dev/ttyS0");
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_envelope();
    app_->instala_escalador();
    app_->ao_esperar([this] { espera(); });
    ECFIF_veloc_serial = 11;
  }

  void TearDown() override {
    if (HasFailure()) {
      const std::string l = pvtest::texto_do_log_fiscal();
      std::printf("LOG %s\n", l.substr(l.size() > 4000 ? l.size() - 4000 : 0).c_str());
      std::printf("DIARIO\n");
      for (const std::string &d : sim_->diario()) std::printf("  %s\n", d.c_str());
    }
    app_.reset();
    sim_.reset();
    relogio_.reset();
  }

  // The faked clock moves only while nothing is in flight either way.
  void espera() {
    if (nSERIALstatusTX(ECFIF_porta_serial) > 0) return;
    if (!parado_ && sim_->ocioso(1000) && sim_->dispositivo().a_ler() == 0) relogio_->avanca(1);
    if (ao_esperar_) ao_esperar_();
  }

  // The printer of a family and model identified, its trace forgotten.
  void pronto(const char *familia = "1.15", char letra = 'J') {
    ASSERT_EQ(sim().controle(std::string("familia ") + familia + " " + letra), "ok");
    ECFIF_versao_firmware = 0;
    std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    sim().limpa_registros();
    app_->esquece();
  }

  simecf::Simulador &sim() { return *sim_; }

  // The frames the driver sent, in order, without ESC and ".".
  std::vector<std::string> enviados() {
    std::vector<std::string> v;
    std::string tudo;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido == '>') tudo += t.bytes;
    }
    for (size_t i = 0; i < tudo.size();) {
      const size_t fim = tudo.find('}', i);
      if (fim == std::string::npos) break;
      const size_t inicio = tudo.rfind("\x1b.", fim);
      if (inicio != std::string::npos && inicio >= i) v.push_back(tudo.substr(inicio + 2, fim - inicio - 2));
      i = fim + 1;
    }
    return v;
  }
  // The arguments of the frames of one command the driver sent, in order.
  std::vector<std::string> argumentos(const std::string &comando) {
    std::vector<std::string> v;
    for (const std::string &q : enviados()) {
      if (q.compare(0, 2, comando) == 0) v.push_back(q.substr(2));
    }
    return v;
  }
  // The commands the printer took (the journal's names).
  std::vector<std::string> comandos() {
    std::vector<std::string> v;
    for (const std::string &d : sim().diario()) v.push_back(d.substr(0, d.find('(')));
    return v;
  }

  void falha(simecf::TipoFalha tipo, const std::string &comando, int codigo = 0, int64_t ms = 0, int vezes = 1) {
    simecf::Falha f;
    f.tipo = tipo;
    f.comando = comando;
    f.codigo = codigo;
    f.ms = ms;
    f.vezes = vezes;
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
  std::function<void()> ao_esperar_;
  bool parado_ = false;
};

}  // namespace swedasertest

#endif
