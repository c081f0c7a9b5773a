// The Bematech serial driver's tests: the application harness over the driver, the simulated Bematech printer on
// port 1 of the serial bench (in this process, on the same faked clock), and a waiting hook that moves that clock a
// second whenever the printer has nothing left to do but wait.
#ifndef BEMATECHSER_TESTS_BEMATECH_TESTE_H
#define BEMATECHSER_TESTS_BEMATECH_TESTE_H

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pvfpbematechser.h"
#include "pvfplog.h"
#include "pvtest_aplicacao.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"
#include "simecf.h"

namespace bematechtest {

// The printer a case runs on: its model text, and the protocol the driver speaks to it.
struct Impressora {
  const char *modelo;
  bool estendido;
  const char *serie;
};
constexpr Impressora kMfd = {"MP-4000 TH FI", true, "BE091010100011234567"};
constexpr Impressora kAntiga = {"MP-20 FI II", false, "4708000000012345"};

class Bematech : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0x13;
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("bematech", "/dev/ttyS0");
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_envelope();
    app_->instala_escalador();
    app_->ao_esperar([this] {
      if (sim_->ocioso(1000)) relogio_->avanca(1);
      if (ao_esperar_) ao_esperar_();
    });
    ECFIF_veloc_serial = 11;
  }

  void TearDown() override {
    if (HasFailure()) {
      const std::string l = pvtest::texto_do_log_fiscal();
      std::printf("LOG %s\n", l.substr(l.size() > 4000 ? l.size() - 4000 : 0).c_str());
    }
    app_.reset();
    sim_.reset();
    relogio_.reset();
  }

  // The printer of the case, the driver speaking its protocol.
  void impressora(const Impressora &i) {
    ASSERT_EQ(sim().controle(std::string("modelo ") + i.modelo), "ok");
    ASSERT_EQ(sim().controle(std::string("serie ") + i.serie), "ok");
    if (!i.estendido) {
      ASSERT_EQ(sim().controle("firmware 0326"), "ok");
    }
    ECFBMTCAUX_modo_protocolo = i.estendido ? 1 : 0;
  }

  // The printer identified, its journal and the notices forgotten.
  void pronto(const Impressora &i = kMfd) {
    impressora(i);
    ASSERT_EQ(ECFIF_versao(), 0);
    sim().limpa_registros();
    app_->esquece();
  }

  simecf::Simulador &sim() { return *sim_; }

  // The commands the printer took since the journal was cleared: "code(arguments)=result".
  std::vector<std::string> diario() { return sim().diario(); }
  // Only their codes and arguments.
  std::vector<std::string> comandos() {
    std::vector<std::string> v;
    for (const std::string &l : sim().diario()) v.push_back(l.substr(0, l.rfind('=')));
    return v;
  }

  // A fault on the next frame of a command (codes as the journal names them: "35", "6248").
  void falha(simecf::TipoFalha tipo, const std::string &comando, int codigo = 0, int64_t ms = 0, int vezes = 1) {
    simecf::Falha f;
    f.tipo = tipo;
    f.comando = comando;
    f.codigo = codigo;
    f.ms = ms;
    f.vezes = vezes;
    sim().falha(f);
  }
  // A refusal with the status bytes and extended status given.
  void recusa(const std::string &comando, uint8_t st1, uint8_t st2, uint16_t estendido = 0) {
    falha(simecf::TipoFalha::erro, comando, st1 | st2 << 8 | estendido << 16);
  }

  template <typename F>
  auto com_estado(F f) {
    auto trava = sim().trava();
    return f(sim().estado());
  }

  std::string log() { return pvtest::texto_do_log_fiscal(); }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  std::function<void()> ao_esperar_;
};

}  // namespace bematechtest

#endif
