// The simulated Sweda command library as the driver tests reach it (linked, as the driver links it) and the fixture
// that starts each test on a fresh printer with the application's notice and waiting hooks, under a faked clock
// that moves one second at every wait.
#ifndef SWEDA_TESTS_SWEDA_TESTE_H
#define SWEDA_TESTS_SWEDA_TESTE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fpcomum.h"
#include "pvfplog.h"
#include "pvfpsweda.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_diario.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"
#include "swedasim.h"

namespace swedatest {

// A model without the document station and one with it.
constexpr int kSemEstacao = 1;
constexpr int kComEstacao = 5;

inline const char *ou(const char *texto) { return texto != nullptr ? texto : "(null)"; }
inline std::string conteudo(const char *arquivo) { return pvtest::conteudo(arquivo); }
inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

using pvtest::em_ordem;

class Sweda : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0;
    SWEDASIM_reinicia();
    // 10 December 2026, 09:30 local time: the simulated printer's clock; a second more at every wait.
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

  // The printer of the model with the port set up and the version read, the journal and the hooks cleared.
  void pronto(int modelo = kSemEstacao) {
    SWEDASIM_modelo(modelo);
    ASSERT_EQ(ECFIF_versao(), 0);
    limpa();
  }

  // pronto, and the day opened.
  void dia_aberto(int modelo = kSemEstacao) {
    pronto(modelo);
    ASSERT_EQ(ECFIF_abre(), 0);
    limpa();
  }

  // pronto, the day opened and a receipt open.
  void cupom_aberto(int modelo = kSemEstacao) {
    dia_aberto(modelo);
    ASSERT_EQ(ECFSW_inicia_venda(nullptr, nullptr, nullptr), 0);
    limpa();
  }

  // A printer switched off and on: the driver sets the port up and reads the version again.
  static void religa() {
    SWEDASIM_reinicia();
    ECFIF_fim_protocolo();
    ECFIF_versao_firmware = 0;
  }

  void limpa() {
    SWEDASIM_limpa_diario();
    app_->esquece();
    inicio_ = relogio_->passados();
  }

  // The journal's lines are found in this order (then it is cleared).
  static void confere(const std::vector<std::string> &linhas) {
    std::string falta;
    EXPECT_TRUE(em_ordem(SWEDASIM_diario(), linhas, &falta)) << "missing: " << falta << "\njournal:\n"
                                                             << SWEDASIM_diario();
    SWEDASIM_limpa_diario();
  }

  static SWEDASIM_ESTADO &impressora() { return *SWEDASIM_estado(); }
  static std::string diario() { return SWEDASIM_diario(); }
  static int chamadas(const char *funcao) { return SWEDASIM_chamadas(funcao); }
  static void falha(const char *funcao, int vezes, int retorno, int st1 = 0, int st2 = 0, int st3 = 0) {
    SWEDASIM_falha_simples(funcao, vezes, retorno, st1, st2, st3);
  }
  // A fault that acts first and then reports the status.
  static void falha_executando(const char *funcao, int retorno, int st1, int st2, int st3) {
    SWEDASIM_FALHA f{};
    f.retorno = retorno;
    f.executa = 1;
    f.ack = 6;
    f.st1 = st1;
    f.st2 = st2;
    f.st3 = st3;
    SWEDASIM_falha(funcao, 1, &f);
  }

  static uint64_t soma_de_pagamentos() {
    uint64_t v = 0;
    std::memcpy(&v, SWLOCAL_d.soma_pagamentos, sizeof v);
    return v;
  }
  static bool bloco_alterado() { return (ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO) != 0; }

  std::vector<std::string> avisos() const { return app_->avisos_em_texto(); }
  int segundos_esperados() const { return relogio_->passados() - inicio_; }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  int inicio_ = 0;
};

class SwedaModelos : public Sweda, public ::testing::WithParamInterface<int> {};

}  // namespace swedatest

#endif
