// The simulated Daruma framework as the driver tests reach it (its control functions found with dlsym in the copy
// the driver loads) and the fixture that starts each test on a fresh printer with the application's notice and
// waiting hooks, under a faked clock that moves one second at every wait.
#ifndef DARUMA_TESTS_DARUMA_TESTE_H
#define DARUMA_TESTS_DARUMA_TESTE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "darumasim.h"
#include "pvfpdaruma.h"
#include "pvfplog.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_diario.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"

namespace darumatest {

// The three models the tests run on.
constexpr const char *kFs2100t = "FS2100T";   // model 1: the cheque station, version byte 3
constexpr const char *kMach2 = "MACH 2";      // model 8
constexpr const char *kFs800i = "FS800i";     // model 10: its own Z time-out, amounts always with 2 decimals

// Offsets in the driver's persistent block.
constexpr int kPublicidade = 0;
constexpr int kDescritivas = 400;
constexpr int kEstadoVerao = 600;
constexpr int kQtdPagamentos = 601;
constexpr int kPagamentos = 602;
constexpr int kArgsItem = 1422;
constexpr int kArgsPagamento = 1700;
constexpr int kConsumidor = 1815;
constexpr int kLinhasRelatorio = 1947;
constexpr int kPosicaoItem = 2567;
constexpr int kTipoRelatorio = 2571;
constexpr int kFormaCnf = 2575;
constexpr int kValorOperacao = 2579;
constexpr int kSomaCnf = 2592;
constexpr int kDocumento = 2600;
constexpr int kJornada = 2601;

struct Simulador {
  void (*reinicia)();
  void (*modelo)(const char *);
  DARUMASIM_ESTADO *(*estado)();
  void (*falha)(const char *, int, const DARUMASIM_FALHA *);
  void (*falha_simples)(const char *, int, int, int);
  void (*falha_informacao)(int, int, int, int);
  void (*informacao)(int, const char *, int);
  void (*informacao_movel)(int, int);
  const char *(*configuracao)(const char *);
  void (*recusa_configuracao)(const char *, int);
  const char *(*diario)();
  int (*chamadas)(const char *);
  void (*limpa_diario)();

  // The library the driver binds by the same name (loaded here first when the driver has not yet).
  static Simulador &carrega() {
    static Simulador s = [] {
      Simulador x{};
      void *h = dlopen("libDarumaFramework.so", RTLD_NOW);
      if (h == nullptr) return x;
      auto pega = [h](auto *destino, const char *nome) {
        *destino = reinterpret_cast<std::remove_pointer_t<decltype(destino)>>(dlsym(h, nome));
      };
      pega(&x.reinicia, "DARUMASIM_reinicia");
      pega(&x.modelo, "DARUMASIM_modelo");
      pega(&x.estado, "DARUMASIM_estado");
      pega(&x.falha, "DARUMASIM_falha");
      pega(&x.falha_simples, "DARUMASIM_falha_simples");
      pega(&x.falha_informacao, "DARUMASIM_falha_informacao");
      pega(&x.informacao, "DARUMASIM_informacao");
      pega(&x.informacao_movel, "DARUMASIM_informacao_movel");
      pega(&x.configuracao, "DARUMASIM_configuracao");
      pega(&x.recusa_configuracao, "DARUMASIM_recusa_configuracao");
      pega(&x.diario, "DARUMASIM_diario");
      pega(&x.chamadas, "DARUMASIM_chamadas");
      pega(&x.limpa_diario, "DARUMASIM_limpa_diario");
      return x;
    }();
    return s;
  }
};

inline std::string conteudo(const char *arquivo) { return pvtest::conteudo(arquivo); }
inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

using pvtest::em_ordem;

// How many times a text occurs in another.
inline int ocorrencias(const std::string &texto, const std::string &procurado) {
  int n = 0;
  for (size_t pos = texto.find(procurado); pos != std::string::npos; pos = texto.find(procurado, pos + 1)) ++n;
  return n;
}

class Daruma : public ::testing::Test {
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

  // The printer of the model with its version read by the driver, the journal, the waits and the notices cleared.
  void pronto(const char *modelo) {
    sim().modelo(modelo);
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(ECFIF_versao(), 0);
    sim().limpa_diario();
    app_->esquece();
    inicio_ = relogio_->passados();
  }

  // pronto, and the working day opened.
  void dia_aberto(const char *modelo) {
    pronto(modelo);
    ASSERT_EQ(ECFIF_abre(), 0);
    sim().limpa_diario();
    app_->esquece();
    inicio_ = relogio_->passados();
  }

  static Simulador &sim() { return Simulador::carrega(); }
  static DARUMASIM_ESTADO &impressora() { return *sim().estado(); }
  static std::string diario() { return sim().diario(); }
  static int chamadas(const char *funcao) { return sim().chamadas(funcao); }
  // The reads of an information index in the journal.
  static int leituras(int indice) {
    return ocorrencias(diario(), "rRetornarInformacao_ECF_Daruma(\"" + std::to_string(indice) + "\",&)");
  }
  static void falha(const char *funcao, int vezes, int retorno, int erro) {
    sim().falha_simples(funcao, vezes, retorno, erro);
  }
  // A fault that acts first and then reports the error number.
  static void falha_executando(const char *funcao, int retorno, int erro) {
    DARUMASIM_FALHA f{};
    f.retorno = retorno;
    f.executa = 1;
    f.com_erro = erro >= 0;
    f.erro = erro;
    sim().falha(funcao, 1, &f);
  }
  static std::string configuracao(const char *chave) {
    const char *v = sim().configuracao(chave);
    return v != nullptr ? v : "(ausente)";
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

// The same on each of the three models.
class DarumaModelos : public Daruma, public ::testing::WithParamInterface<const char *> {};

inline std::string nome_do_modelo(const ::testing::TestParamInfo<const char *> &info) {
  std::string n = info.param;
  for (char &c : n) {
    if (c == ' ' || c == '-') c = '_';
  }
  return n;
}

}  // namespace darumatest

#endif
