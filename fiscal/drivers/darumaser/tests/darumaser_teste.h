// The Daruma serial driver's tests: the application harness over the driver, the simulated Daruma printer on port
// 1 of the serial bench (in this process, on the same faked clock), and a waiting hook that moves that clock a
// second whenever the printer has nothing left to do but wait. The operating system's sleep of the error-140 retry
// moves the faked clock too.
#ifndef DARUMASER_TESTS_DARUMASER_TESTE_H
#define DARUMASER_TESTS_DARUMASER_TESTE_H

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pvbancada.h"
#include "pvfpdarumaser.h"
#include "pvfplog.h"
#include "pvtest_aplicacao.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"
#include "simecf.h"

namespace darumasertest {

// Offsets in the driver's persistent block.
constexpr int kPublicidade = 0;
constexpr int kDescritivas = 400;
constexpr int kQtdGuardados = 600;
constexpr int kVeraoPendente = 601;
constexpr int kGuardados = 602;
constexpr int kConsumidor = 1322;
constexpr int kLinhas = 1450;
constexpr int kNumeroCnf = 1931;
constexpr int kCnfAberto = 2230;
constexpr int kDiaAberto = 2231;

// The clock the retry's sleep moves.
inline pvtest::RelogioFixo *&relogio_do_sono() {
  static pvtest::RelogioFixo *r = nullptr;
  return r;
}
inline int &sonos() {
  static int n = 0;
  return n;
}

class Daruma : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0x03;
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    relogio_do_sono() = relogio_.get();
    sim_ = std::make_unique<simecf::Simulador>("daruma", "/dev/ttyS0");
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
      std::printf("LOG %s\n", l.substr(l.size() > 3000 ? l.size() - 3000 : 0).c_str());
    }
    app_.reset();
    sim_.reset();
    relogio_do_sono() = nullptr;
    relogio_.reset();
  }

  // The printer identified, its trace and the notices forgotten.
  void pronto() {
    ASSERT_EQ(ECFIF_versao(), 0);
    sim().limpa_registros();
    app_->esquece();
  }

  simecf::Simulador &sim() { return *sim_; }
  uint8_t *bloco() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }

  // What the driver sent, all together.
  std::string enviado() {
    std::string s;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido == '>') s += t.bytes;
    }
    return s;
  }
  std::string recebido() {
    std::string s;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido == '<') s += t.bytes;
    }
    return s;
  }
  // The commands the printer took, as its journal names them.
  std::vector<std::string> diario() { return sim().diario(); }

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
};

}  // namespace darumasertest

#endif
