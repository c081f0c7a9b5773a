// The simulated NCR printer as the driver tests reach it (its control functions found with dlsym in the copy of
// the protocol library the driver binds) and the fixture that starts each test on a fresh printer with the
// application's notice, envelope and waiting hooks, under a faked clock that moves one second at every wait.
#ifndef NCRPROT_TESTS_NCRPROT_TESTE_H
#define NCRPROT_TESTS_NCRPROT_TESTE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ncrsim.h"
#include "pvfplog.h"
#include "pvfpncrprot.h"
#include "pvtest_aplicacao.h"
#include "pvtest_diario.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"

namespace ncrtest {

struct Simulador {
  void (*reinicia)();
  void (*modelo)(const char *);
  NCRSIM_ESTADO *(*estado)();
  void (*falha)(const char *, int, int, int, int);
  void (*resposta_longa)(int, int);
  const char *(*diario)();
  int (*chamadas)(const char *);
  void (*limpa_diario)();

  // The library the driver binds by the same name (loaded here first when the driver has not yet).
  static Simulador &carrega() {
    static Simulador s = [] {
      Simulador x{};
      void *h = dlopen("libNCRProt.so", RTLD_NOW);
      if (h == nullptr) return x;
      x.reinicia = reinterpret_cast<void (*)()>(dlsym(h, "NCRSIM_reinicia"));
      x.modelo = reinterpret_cast<void (*)(const char *)>(dlsym(h, "NCRSIM_modelo"));
      x.estado = reinterpret_cast<NCRSIM_ESTADO *(*)()>(dlsym(h, "NCRSIM_estado"));
      x.falha = reinterpret_cast<void (*)(const char *, int, int, int, int)>(dlsym(h, "NCRSIM_falha"));
      x.resposta_longa = reinterpret_cast<void (*)(int, int)>(dlsym(h, "NCRSIM_resposta_longa"));
      x.diario = reinterpret_cast<const char *(*)()>(dlsym(h, "NCRSIM_diario"));
      x.chamadas = reinterpret_cast<int (*)(const char *)>(dlsym(h, "NCRSIM_chamadas"));
      x.limpa_diario = reinterpret_cast<void (*)()>(dlsym(h, "NCRSIM_limpa_diario"));
      return x;
    }();
    return s;
  }
};

inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

class Ncr : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim().reinicia, nullptr) << dlerror();
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0;
    sim().reinicia();
    // 10 December 2026, 09:30 local time; a second more at every wait.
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

  // The printer's version and model read by the driver, the journal and the hooks cleared.
  void pronto() {
    ASSERT_EQ(ECFIF_versao(), 0);
    limpa();
  }

  // pronto, and the day opened.
  void dia_aberto() {
    pronto();
    ASSERT_EQ(ECFIF_abre(), 0);
    limpa();
  }

  // pronto, the day opened and a receipt open.
  void cupom_aberto() {
    dia_aberto();
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    limpa();
  }

  void limpa() {
    sim().limpa_diario();
    app_->esquece();
    inicio_ = relogio_->passados();
  }

  // The journal's lines are found in this order (then it is cleared).
  static void confere(const std::vector<std::string> &linhas) {
    std::string falta;
    EXPECT_TRUE(pvtest::em_ordem(diario(), linhas, &falta)) << "missing: " << falta << "\njournal:\n" << diario();
    sim().limpa_diario();
  }

  static Simulador &sim() { return Simulador::carrega(); }
  static NCRSIM_ESTADO &impressora() { return *sim().estado(); }
  static std::string diario() { return sim().diario(); }
  static int chamadas(const char *nome) { return sim().chamadas(nome); }
  // The next `vezes` calls of nome (a library function, or a command as three digits) answer status.
  static void falha(const char *nome, int status, int vezes = 1, int apos = 0, int executa = 0) {
    sim().falha(nome, apos, vezes, status, executa);
  }

  std::vector<std::string> avisos() const { return app_->avisos_em_texto(); }
  int segundos_esperados() const { return relogio_->passados() - inicio_; }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  int inicio_ = 0;
};

}  // namespace ncrtest

#endif
