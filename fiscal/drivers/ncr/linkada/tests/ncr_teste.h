// The simulated NCR printer behind the linked library (linked, as the driver links it) and the fixture that
// starts each test on a fresh printer with the application's notice, envelope and waiting hooks, under a faked
// clock that moves one second at every wait.
#ifndef NCR_TESTS_NCR_TESTE_H
#define NCR_TESTS_NCR_TESTE_H

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ncrsim.h"
#include "pvfplog.h"
#include "pvfpncr.h"
#include "pvtest_aplicacao.h"
#include "pvtest_diario.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"

namespace ncrtest {

inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

class Linkada : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0;
    NCRSIM_reinicia();
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_escalador();
    app_->instala_envelope();
    app_->ao_esperar([this] { relogio_->avanca(); });
  }

  void TearDown() override {
    app_.reset();
    relogio_.reset();
  }

  void pronto() {
    ASSERT_EQ(ECFIF_versao(), 0);
    limpa();
  }

  void dia_aberto() {
    pronto();
    ASSERT_EQ(ECFIF_abre(), 0);
    limpa();
  }

  void cupom_aberto() {
    dia_aberto();
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    limpa();
  }

  void limpa() {
    NCRSIM_limpa_diario();
    app_->esquece();
    inicio_ = relogio_->passados();
  }

  static void confere(const std::vector<std::string> &linhas) {
    std::string falta;
    EXPECT_TRUE(pvtest::em_ordem(diario(), linhas, &falta)) << "missing: " << falta << "\njournal:\n" << diario();
    NCRSIM_limpa_diario();
  }

  static NCRSIM_ESTADO &impressora() { return *NCRSIM_estado(); }
  static std::string diario() { return NCRSIM_diario(); }
  static int chamadas(const char *nome) { return NCRSIM_chamadas(nome); }
  static void falha(const char *nome, int status, int vezes = 1, int apos = 0, int executa = 0) {
    NCRSIM_falha(nome, apos, vezes, status, executa);
  }

  std::vector<std::string> avisos() const { return app_->avisos_em_texto(); }
  int segundos_esperados() const { return relogio_->passados() - inicio_; }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  int inicio_ = 0;
};

}  // namespace ncrtest

#endif
