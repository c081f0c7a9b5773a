// The Sweda driver's tests: the shared driver fixture over the simulated Sweda command library (linked, as the
// driver links it), with the application's notice, envelope and waiting hooks, the clock moving a second at every
// wait.
#ifndef SWEDA_TESTS_SWEDA_TESTE_H
#define SWEDA_TESTS_SWEDA_TESTE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fpcomum.h"
#include "pvfpsweda.h"
#include "pvtest_conteudo.h"
#include "pvtest_driver.h"
#include "swedasim.h"

namespace swedatest {

// A model without the document station and one with it.
constexpr int kSemEstacao = 1;
constexpr int kComEstacao = 5;

inline const char *ou(const char *texto) { return texto != nullptr ? texto : "(null)"; }
inline std::string conteudo(const char *arquivo) { return pvtest::conteudo(arquivo); }
inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

using pvtest::em_ordem;

// The simulated library's journal as the shared fixture reaches it.
struct SwedaSimulada {
  static void reinicia() { SWEDASIM_reinicia(); }
  static std::string diario() { return SWEDASIM_diario(); }
  static void limpa_diario() { SWEDASIM_limpa_diario(); }
  static int chamadas(const char *funcao) { return SWEDASIM_chamadas(funcao); }
};

class Sweda : public pvtest::TesteDeBiblioteca<SwedaSimulada> {
 protected:
  Sweda() { ganchos_ = pvtest::kAviso | pvtest::kEscalador | pvtest::kEnvelope; }

  // The printer of the model with the port set up and the version read, the journal and the hooks cleared.
  void pronto(int modelo = kSemEstacao) {
    SWEDASIM_modelo(modelo);
    identificada();
  }

  // pronto, and the day opened.
  void dia_aberto(int modelo = kSemEstacao) {
    pronto(modelo);
    com_dia_aberto();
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

  static SWEDASIM_ESTADO &impressora() { return *SWEDASIM_estado(); }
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
};

class SwedaModelos : public Sweda, public ::testing::WithParamInterface<int> {};

}  // namespace swedatest

#endif
