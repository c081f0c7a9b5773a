// The simulated Daruma framework as the driver tests reach it (its control functions found with dlsym in the copy
// the driver loads) and the fixture that starts each test on a fresh printer with the application's notice and
// waiting hooks, under a faked clock that moves one second at every wait.
#ifndef DARUMA_TESTS_DARUMA_TESTE_H
#define DARUMA_TESTS_DARUMA_TESTE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fpcomum_teste.h"
#include "darumasim.h"
#include "pvfpdaruma.h"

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

using fpteste::conteudo;
using fpteste::em_ordem;
using fpteste::nome_do_modelo;
using fpteste::ocorrencias;
using fpteste::texto_do_log;

class Daruma : public fpteste::BancadaCom<Simulador, DARUMASIM_ESTADO> {
 protected:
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
};

// The same on each of the three models.
class DarumaModelos : public Daruma, public ::testing::WithParamInterface<const char *> {};

}  // namespace darumatest

#endif
