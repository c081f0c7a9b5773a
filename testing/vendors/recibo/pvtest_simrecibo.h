// Tests of a device layer on the simulated receipt printer: the simulated vendor library loaded by path (so the
// layer's binding by name finds it), a fresh printer, the application's notice and waiting hooks, and a clock
// that moves one second at every wait; the markup the printer could not read fails the case.
#ifndef PVTEST_SIMRECIBO_H
#define PVTEST_SIMRECIBO_H

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispimp.h"
#include "pvtest_aplicacao.h"
#include "pvtest_relogio.h"
#include "simrecibo.h"

namespace pvtest {

// The simulated vendor library of the stand-ins' "recibo" folder (pasta: the folder of a copy lacking a
// function), loaded for the whole process; false when it cannot be.
inline bool carrega_fornecedor(const std::string &arquivo, const std::string &pasta = "") {
  const char *d = std::getenv("PV_STAND_IN_DIR");
  const std::string caminho =
      std::string(d != nullptr ? d : ".") + "/recibo/" + (pasta.empty() ? "" : pasta + "/") + arquivo;
  return dlopen(caminho.c_str(), RTLD_NOW | RTLD_GLOBAL) != nullptr;
}

// The vendor calls since the journal was last cleared, one per element.
inline std::vector<std::string> chamadas_recibo() {
  std::vector<std::string> v;
  std::istringstream s(SIMRECIBO_diario());
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

class CamadaRecibo : public ::testing::Test {
 protected:
  // The vendor library's file and the folder of the copy to load ("" the whole one).
  CamadaRecibo(const char *arquivo, const char *pasta = "") : arquivo_(arquivo), pasta_(pasta) {}

  void SetUp() override {
    ASSERT_TRUE(carrega_fornecedor(arquivo_, pasta_)) << dlerror();
    SIMRECIBO_reinicia();
    app_ = std::make_unique<Aplicacao>();
    app_->instala_aviso();
    app_->instala_escalador();
    app_->ao_esperar([this] { relogio_.avanca(); });
  }

  void TearDown() override {
    EXPECT_STREQ(SIMRECIBO_erros(), "");
    app_.reset();
  }

  // Option words as "EMUL.INI" gives them, the device started as the core starts it and its model asked; then
  // the journal is cleared.
  static void inicia(const std::vector<std::string> &opcoes = {}) {
    for (const std::string &o : opcoes) DISPIMP_tratou_argumento(o.c_str());
    DISPIMP_inicia();
    DISPIMP_colunas();
    SIMRECIBO_limpa_diario();
  }

  static std::vector<std::string> chamadas() { return chamadas_recibo(); }
  // The first (text) argument of every call of funcao, as the journal shows it.
  static std::vector<std::string> textos(const std::string &funcao) {
    std::vector<std::string> v;
    const std::string f = funcao + "(\"";
    for (const std::string &c : chamadas()) {
      if (c.compare(0, f.size(), f) != 0) continue;
      size_t fim = c.rfind("\",");
      if (fim == std::string::npos || fim < f.size()) fim = c.rfind("\")=");
      v.push_back(c.substr(f.size(), fim - f.size()));
    }
    return v;
  }
  static std::string papel() { return SIMRECIBO_papel(); }
  // The notices as "code" or "code:text", in order.
  std::vector<std::string> avisos() const { return app_->avisos_em_texto(); }
  int segundos_esperados() const { return relogio_.passados(); }

  std::string arquivo_;
  std::string pasta_;
  std::unique_ptr<Aplicacao> app_;
  RelogioFixo relogio_{2024, 12, 18, 10, 30, 0};
};

}  // namespace pvtest

#endif
