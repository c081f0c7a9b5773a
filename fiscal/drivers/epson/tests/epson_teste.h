// The simulated Epson library as the driver tests reach it (its control functions found with dlsym in the copy
// the driver loads) and the fixture that starts each test on a fresh printer with the application's notice and
// waiting hooks, under a faked clock that moves one second at every wait.
#ifndef EPSON_TESTS_EPSON_TESTE_H
#define EPSON_TESTS_EPSON_TESTE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "epsonsim.h"
#include "pvfpepson.h"
#include "pvfplog.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_diario.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"

namespace epsontest {

// The three families the tests run on.
constexpr const char *kPrimeira = "TM-T88 FBII";   // model 7: the first family
constexpr const char *kFbiii = "TM-T88 FBIII";     // model 8: the extended item functions
constexpr const char *kScu = "TM-T800F";           // model 9: the EPSON_SCU_ functions

// Offsets in the driver's persistent block.
constexpr int kPublicidade = 0;
constexpr int kDescritivas = 424;
constexpr int kQtdPagamentosCcd = 653;
constexpr int kQtdPagamentos = 654;
constexpr int kPagamentosCcd = 655;
constexpr int kArgsItem = 1015;
constexpr int kArgsPagamento = 1294;
constexpr int kConsumidor = 1416;
constexpr int kLinhasRelatorio = 1548;
constexpr int kPosicaoItem = 2315;
constexpr int kEstadoVerao = 2319;
constexpr int kTipoRelatorio = 2323;
constexpr int kTipoCnf = 2327;
constexpr int kValorOperacao = 2331;
constexpr int kTotalCnf = 2345;
constexpr int kDocumento = 2353;
constexpr int kJornada = 2354;

struct Simulador {
  void (*reinicia)();
  void (*modelo)(const char *);
  EPSONSIM_ESTADO *(*estado)();
  void (*falha)(const char *, int, const EPSONSIM_FALHA *);
  void (*falha_simples)(const char *, int, int, const char *);
  const char *(*diario)();
  int (*chamadas)(const char *);
  void (*limpa_diario)();

  // The library the driver binds by the same name (loaded here first when the driver has not yet).
  static Simulador &carrega() {
    static Simulador s = [] {
      Simulador x{};
      void *h = dlopen("libInterfaceEpson.so.4", RTLD_NOW);
      if (h == nullptr) return x;
      x.reinicia = reinterpret_cast<void (*)()>(dlsym(h, "EPSONSIM_reinicia"));
      x.modelo = reinterpret_cast<void (*)(const char *)>(dlsym(h, "EPSONSIM_modelo"));
      x.estado = reinterpret_cast<EPSONSIM_ESTADO *(*)()>(dlsym(h, "EPSONSIM_estado"));
      x.falha = reinterpret_cast<void (*)(const char *, int, const EPSONSIM_FALHA *)>(dlsym(h, "EPSONSIM_falha"));
      x.falha_simples = reinterpret_cast<void (*)(const char *, int, int, const char *)>(
          dlsym(h, "EPSONSIM_falha_simples"));
      x.diario = reinterpret_cast<const char *(*)()>(dlsym(h, "EPSONSIM_diario"));
      x.chamadas = reinterpret_cast<int (*)(const char *)>(dlsym(h, "EPSONSIM_chamadas"));
      x.limpa_diario = reinterpret_cast<void (*)()>(dlsym(h, "EPSONSIM_limpa_diario"));
      return x;
    }();
    return s;
  }
};

inline std::string conteudo(const char *arquivo) { return pvtest::conteudo(arquivo); }
inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

using pvtest::em_ordem;

class Epson : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim().reinicia, nullptr) << dlerror();
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0;
    sim().reinicia();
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

  // The printer of the model with its version read by the driver, the journal and the notices cleared.
  void pronto(const char *modelo) {
    sim().modelo(modelo);
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(ECFIF_versao(), 0);
    sim().limpa_diario();
    app_->esquece();
  }

  // pronto, and the fiscal day opened.
  void dia_aberto(const char *modelo) {
    pronto(modelo);
    ASSERT_EQ(ECFIF_abre(), 0);
    sim().limpa_diario();
    app_->esquece();
  }

  static Simulador &sim() { return Simulador::carrega(); }
  static EPSONSIM_ESTADO &impressora() { return *sim().estado(); }
  static std::string diario() { return sim().diario(); }
  static int chamadas(const char *funcao) { return sim().chamadas(funcao); }
  static void falha(const char *funcao, int vezes, int resultado, const char *erro) {
    sim().falha_simples(funcao, vezes, resultado, erro);
  }
  // A fault that acts first and then reports the error.
  static void falha_executando(const char *funcao, const char *erro, int sem_resposta = 0) {
    EPSONSIM_FALHA f{};
    f.resultado = 1;
    f.executa = 1;
    f.sem_resposta = sem_resposta;
    if (erro != nullptr) std::snprintf(f.erro, sizeof f.erro, "%s", erro);
    sim().falha(funcao, 1, &f);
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
  std::vector<std::string> avisos() const {
    std::vector<std::string> v;
    for (const pvtest::Aviso &a : app_->avisos()) {
      v.push_back(a.com_texto ? std::to_string(a.codigo) + ":" + a.texto : std::to_string(a.codigo));
    }
    return v;
  }

  int segundos_esperados() const { return relogio_->passados(); }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<pvtest::Aplicacao> app_;
};

// The same on each of the three families.
class EpsonModelos : public Epson, public ::testing::WithParamInterface<const char *> {};

inline std::string nome_do_modelo(const ::testing::TestParamInfo<const char *> &info) {
  std::string n = info.param;
  for (char &c : n) {
    if (c == ' ' || c == '-') c = '_';
  }
  return n;
}

}  // namespace epsontest

#endif
