// The bench the vendor-library drivers' tests share: each test on a fresh simulated printer with the application's
// notice and waiting hooks, under a faked clock that moves one second at every wait, the driver's persistent block
// read by offset. A driver's fixture adds its simulated library; the tables over every driver reach that fixture as
// fpteste::Motorista (its tests' "motorista_teste.h").
#ifndef FPCOMUM_TESTS_FPCOMUM_TESTE_H
#define FPCOMUM_TESTS_FPCOMUM_TESTE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pvecfif.h"
#include "pvfplog.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_diario.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"

namespace fpteste {

inline std::string conteudo(const char *arquivo) { return pvtest::conteudo(arquivo); }
inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

using pvtest::em_ordem;

// How many times a text occurs in another.
inline int ocorrencias(const std::string &texto, const std::string &procurado) {
  int n = 0;
  for (size_t pos = texto.find(procurado); pos != std::string::npos; pos = texto.find(procurado, pos + 1)) ++n;
  return n;
}

inline std::string nome_do_modelo(const ::testing::TestParamInfo<const char *> &info) {
  std::string n = info.param;
  for (char &c : n) {
    if (c == ' ' || c == '-') c = '_';
  }
  return n;
}

class Bancada : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0;
    reinicia_simulador();
    // 10 December 2026, 09:30 local time: the simulated printer's clock; a second more at every wait.
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_escalador();
    app_->ao_esperar([this] { relogio_->avanca(); });
  }

  void TearDown() override {
    app_.reset();
    relogio_.reset();
  }

  // The driver's simulated library: started afresh, its printer of a model, its journal of calls.
  virtual void reinicia_simulador() = 0;
  virtual void muda_modelo(const char *modelo) = 0;
  virtual void esquece_diario() = 0;

  // The printer of the model with its version read by the driver, the journal, the waits and the notices cleared.
  void pronto(const char *modelo) {
    muda_modelo(modelo);
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(ECFIF_versao(), 0);
    esquece_diario();
    app_->esquece();
    inicio_ = relogio_->passados();
  }

  // pronto, and the day opened.
  void dia_aberto(const char *modelo) {
    pronto(modelo);
    ASSERT_EQ(ECFIF_abre(), 0);
    esquece_diario();
    app_->esquece();
    inicio_ = relogio_->passados();
  }

  static uint8_t *bloco() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }
  static std::string texto_do_bloco(int offset) { return reinterpret_cast<const char *>(bloco() + offset); }
  static uint64_t u64(int offset) {
    uint64_t v = 0;
    std::memcpy(&v, bloco() + offset, sizeof v);
    return v;
  }
  static int32_t i32(int offset) {
    int32_t v = 0;
    std::memcpy(&v, bloco() + offset, sizeof v);
    return v;
  }

  // The notices as "code" or "code:text", in order.
  std::vector<std::string> avisos() const { return app_->avisos_em_texto(); }

  // Seconds the driver waited since the test's printer was made ready.
  int segundos_esperados() const { return relogio_->passados() - inicio_; }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  int inicio_ = 0;
};

// The bench over a driver's simulated library S (its control functions, loaded by S::carrega) with printer state E.
template <typename S, typename E>
class BancadaCom : public Bancada {
 protected:
  void SetUp() override {
    ASSERT_NE(sim().reinicia, nullptr) << dlerror();
    Bancada::SetUp();
  }

  void reinicia_simulador() override { sim().reinicia(); }
  void muda_modelo(const char *modelo) override { sim().modelo(modelo); }
  void esquece_diario() override { sim().limpa_diario(); }

  static S &sim() { return S::carrega(); }
  static E &impressora() { return *sim().estado(); }
  static std::string diario() { return sim().diario(); }
  static int chamadas(const char *funcao) { return sim().chamadas(funcao); }
};

}  // namespace fpteste

#endif
