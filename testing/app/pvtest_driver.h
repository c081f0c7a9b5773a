// The fixture of a fiscal driver's tests: the driver's log in the case's folder, the application harness with
// the hooks the driver's tests want, and a faked clock (the test program preloads libfaketime) standing at
// 10 December 2026, 09:30 local time that the waiting hook moves. What a driver's fixture adds on top: its
// simulated printer (made in monta(), once the clock stands), how a wait moves the clock (espera()) and what
// a failed case prints (mostra_falha()).
#ifndef PVTEST_DRIVER_H
#define PVTEST_DRIVER_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pvfplog.h"
#include "pvtest_aplicacao.h"
#include "pvtest_diario.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"

namespace pvtest {

// The application's hooks a fixture installs.
enum Gancho : unsigned { kAviso = 1, kEnvelope = 2, kEscalador = 4, kAssinatura = 8 };

class TesteDeDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    if (modo_log_ >= 0) {
      std::strcpy(ECFLOG_path, ".");
      ECFLOG_modo = static_cast<uint8_t>(modo_log_);
    }
    if (relogio_fixo_) relogio_ = std::make_unique<RelogioFixo>(2026, 12, 10, 9, 30, 0);
    monta();
    if (HasFatalFailure()) return;
    app_ = std::make_unique<Aplicacao>();
    if (ganchos_ & kAviso) app_->instala_aviso();
    if (ganchos_ & kEnvelope) app_->instala_envelope();
    if (ganchos_ & kEscalador) app_->instala_escalador();
    if (ganchos_ & kAssinatura) app_->instala_assinatura();
    app_->ao_esperar([this] { espera(); });
  }

  void TearDown() override {
    if (HasFailure()) mostra_falha();
    app_.reset();
    desmonta();
    relogio_.reset();
  }

  // The simulated printer made fresh (the clock already stands) and taken away again.
  virtual void monta() {}
  virtual void desmonta() {}
  // Every wait of the driver: by default the clock moves a second.
  virtual void espera() {
    if (relogio_) relogio_->avanca();
  }
  // What a failed case prints: the tail of the driver's log.
  virtual void mostra_falha() {
    if (cauda_do_log_ == 0) return;
    const std::string l = texto_do_log_fiscal();
    std::printf("LOG %s\n", l.substr(l.size() > cauda_do_log_ ? l.size() - cauda_do_log_ : 0).c_str());
  }

  std::vector<std::string> avisos() const { return app_->avisos_em_texto(); }
  // Seconds the driver waited since the last limpa.
  int segundos_esperados() const { return relogio_->passados() - inicio_; }
  void esquece_esperas() {
    app_->esquece();
    if (relogio_) inicio_ = relogio_->passados();
  }

  // Set by a driver's fixture in its constructor: the log's mode at the start (-1 leaves the log where and as
  // it is), the hooks, whether the clock stands from the start (else the wall clock runs until a test sets
  // relogio_), and how much of the log's tail a failed case prints.
  int modo_log_ = 0;
  unsigned ganchos_ = kAviso | kEscalador;
  bool relogio_fixo_ = true;
  size_t cauda_do_log_ = 0;

  std::unique_ptr<RelogioFixo> relogio_;
  std::unique_ptr<Aplicacao> app_;
  int inicio_ = 0;
};

// A simulated vendor library with a journal of calls, reached through S: static reinicia(), diario(),
// limpa_diario() and chamadas(const char *).
template <typename S>
class TesteDeBiblioteca : public TesteDeDriver {
 protected:
  void monta() override { S::reinicia(); }

  // The printer identified by the driver, then the journal, the notices and the waits cleared.
  void identificada() {
    ASSERT_EQ(ECFIF_versao(), 0);
    limpa();
  }
  // That, and the fiscal day opened.
  void com_dia_aberto() {
    ASSERT_EQ(ECFIF_abre(), 0);
    limpa();
  }
  // For a library of one printer model: identified, with the day open, with a receipt open.
  void pronto() { identificada(); }
  void dia_aberto() {
    identificada();
    com_dia_aberto();
  }
  void cupom_aberto() {
    dia_aberto();
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    limpa();
  }

  void limpa() {
    S::limpa_diario();
    esquece_esperas();
  }

  // Two whole days in a row through the driver, each opened, read and reduced: every reduction takes a CRZ of its
  // own and ends on the printer's last COO. Between them the terminal's clock and the printer's (the "ddmmyy" date
  // of impressora, the simulated printer's state) reach the next day.
  template <typename Impressora>
  void dois_dias_seguidos(Impressora &impressora) {
    static const char kDiasSeguintes[2][7] = {"111226", "121226"};
    const int32_t crz = impressora.crz;
    for (int dia = 1; dia <= 2; ++dia) {
      ASSERT_EQ(ECFIF_abre(), 0) << "day " << dia;
      ASSERT_EQ(ECFIF_leitura_x(), 0) << "day " << dia;
      ASSERT_EQ(ECFIF_reducao_z(), 0) << "day " << dia;
      EXPECT_EQ(impressora.crz, crz + dia) << "day " << dia;
      EXPECT_EQ(impressora.leituras.ultima.coo, impressora.coo) << "day " << dia;
      if (relogio_) relogio_->avanca(86400);
      std::memcpy(impressora.data, kDiasSeguintes[dia - 1], sizeof kDiasSeguintes[0]);
    }
  }

  // The journal's lines are found in this order (then it is cleared).
  static void confere(const std::vector<std::string> &linhas) {
    std::string falta;
    EXPECT_TRUE(em_ordem(diario(), linhas, &falta)) << "missing: " << falta << "\njournal:\n" << diario();
    S::limpa_diario();
  }

  static std::string diario() { return S::diario(); }
  static int chamadas(const char *funcao) { return S::chamadas(funcao); }
};

}  // namespace pvtest

#endif
