// The KQV driver's tests: the application harness over the driver, the simulated KQV printer on port 1 of the
// serial bench (in this process, on the same faked clock), and a waiting hook that moves that clock a second
// whenever the printer has nothing left to do but wait.
#ifndef KQV_TESTS_KQV_TESTE_H
#define KQV_TESTS_KQV_TESTE_H

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pvbancada.h"
#include "pvfpkqv.h"
#include "pvfplog.h"
#include "pvtest_aplicacao.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"
#include "simecf.h"

namespace kqvtest {

// Offsets in the driver's persistent block.
constexpr int kPublicidade = 0;
constexpr int kDescritivas = 400;
constexpr int kQtdVinculaveis = 600;
constexpr int kVinculaveis = 601;
constexpr int kItemCodigo = 1291;
constexpr int kConsumidor = 1647;
constexpr int kLinhas = 1789;
constexpr int kItemNumero = 2382;
constexpr int kValor = 2394;
constexpr int kDocumento = 2667;
constexpr int kDia = 2668;

class Kqv : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0x03;
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("kqv", "/dev/ttyS0");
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
    if (sim_) {
      EXPECT_THAT(sim_->erros(), ::testing::IsEmpty());
    }
    sim_.reset();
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
  std::string texto_do_bloco(int posicao) { return reinterpret_cast<const char *>(bloco() + posicao); }

  // The frames the driver sent, in order.
  std::vector<std::string> enviados() {
    std::vector<std::string> v;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido != '>') continue;
      for (size_t i = 0; i < t.bytes.size();) {
        const size_t fim = t.bytes.find('}', i);
        if (fim == std::string::npos) break;
        v.push_back(t.bytes.substr(i, fim - i + 1));
        i = fim + 1;
      }
    }
    return v;
  }

  // A fault on the next frame of a command.
  void falha(simecf::TipoFalha tipo, const std::string &comando, int codigo = 0, int64_t ms = 0) {
    simecf::Falha f;
    f.tipo = tipo;
    f.comando = comando;
    f.codigo = codigo;
    f.ms = ms;
    sim().falha(f);
  }

  // The frames sent of one command, in order.
  std::vector<std::string> enviados_de(const std::string &comando) {
    std::vector<std::string> v;
    for (const std::string &q : enviados()) {
      if (q.find(";" + comando) != std::string::npos) v.push_back(q);
    }
    return v;
  }

  // The journal without the readings of registers.
  std::vector<std::string> comandos_do_diario() {
    std::vector<std::string> v;
    for (const std::string &d : sim().diario()) {
      if (d.compare(0, 2, "Le") != 0) v.push_back(d);
    }
    return v;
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

}  // namespace kqvtest

#endif
