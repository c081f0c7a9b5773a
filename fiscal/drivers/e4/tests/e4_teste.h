// The E4 driver's tests: the shared driver fixture over the simulated E4 library (linked, as the driver links
// it), with the application's notice and waiting hooks, the clock moving a second at every wait.
#ifndef E4_TESTS_E4_TESTE_H
#define E4_TESTS_E4_TESTE_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e4sim.h"
#include "pvfpe4.h"
#include "pvfplog.h"
#include "pvtest_conteudo.h"
#include "pvtest_driver.h"

namespace e4test {

// The three models of the third generation (the second generation's tests name theirs).
constexpr const char *kInfoway = "INFOWAY 1E T2";       // model 1: cheques, CMC-7, authentication
constexpr const char *kKubus = "KUBUS 1EF";             // model 2: none of them
constexpr const char *kQw = "QW PRINTER 6000 MT2";      // model 3

inline std::string conteudo(const char *arquivo) { return pvtest::conteudo(arquivo); }
inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }
inline std::vector<std::string> linhas_do_log() { return pvtest::linhas_do_log_fiscal(); }

using pvtest::em_ordem;
using pvtest::ocorrencias;

// The simulated library's journal as the shared fixture reaches it.
struct E4Simulada {
  static void reinicia() { E4SIM_reinicia(); }
  static std::string diario() { return E4SIM_diario(); }
  static void limpa_diario() { E4SIM_limpa_diario(); }
  static int chamadas(const char *funcao) { return E4SIM_chamadas(funcao); }
};

class E4 : public pvtest::TesteDeBiblioteca<E4Simulada> {
 protected:
  // The printer of the model with its version read by the driver, the journal, the waits and notices cleared.
  void pronto(const char *modelo = kInfoway) {
    E4SIM_modelo(modelo);
    ECFIF_versao_firmware = 0;
    identificada();
  }

  // pronto, and the fiscal day opened by the driver.
  void dia_aberto(const char *modelo = kInfoway) {
    pronto(modelo);
    com_dia_aberto();
  }

  // A receipt with one item of 10,00 under tax 01, open.
  void cupom_com_item() {
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFITA_registra_item("1", "ARROZ", "1000", "UN", "1000", "01"), 0);
  }

  static E4SIM_ESTADO &impressora() { return *E4SIM_estado(); }
  static void falha(const char *funcao, int vezes, int resultado) { E4SIM_falha(funcao, vezes, resultado, 0); }
  static void falha_executando(const char *funcao, int resultado) { E4SIM_falha(funcao, 1, resultado, 1); }

  static uint8_t *bloco() { return reinterpret_cast<uint8_t *>(&ITALOCAL_d); }
  static std::string texto_do_bloco(int offset) { return reinterpret_cast<const char *>(bloco() + offset); }
};

// The second generation's entries that answer a constant, with the name the newer build logs for each (bit
// value 2); the older build answers the same and logs nothing.
struct Constante {
  const char *nome;
  int resposta;
  std::function<int()> chama;
};
inline std::vector<Constante> entradas_constantes() {
  return {
      {"maximo_de_itens()", 999, [] { return ECFIF_maximo_de_itens(); }},
      {"mfd_em_disco_por_coo()", 15, [] { return ECFIF_mfd_em_disco_por_coo(nullptr, nullptr, "1"); }},
      {"mfd_em_disco_por_data()", 15, [] { return ECFIF_mfd_em_disco_por_data(nullptr, nullptr, "1"); }},
      {"mf_em_disco()", 15, [] { return ECFIF_mf_em_disco(nullptr, nullptr); }},
      {"mf_em_disco_por_data()", 15, [] { return ECFIF_mf_em_disco_por_data(nullptr, nullptr, "1", 0); }},
      {"mf_em_disco_por_reducao()", 15, [] { return ECFIF_mf_em_disco_por_reducao(nullptr, nullptr, "1", 0); }},
      {"inicio_nao_icms()", 15, [] { return ECFIF_inicio_nao_icms(); }},
      {"final_nao_icms()", 15, [] { return ECFIF_final_nao_icms(); }},
      {"mf_aborta_leitura()", 15, [] { return ECFIF_mf_aborta_leitura(); }},
      {"canc_desconto(", 15, [] { return ECFIF_canc_desconto("X"); }},
      {"cancela(", 15, [] { return ECFIF_cancela("X"); }},
      {"linha_marcacao(", -1, [] { return ECFIF_linha_marcacao(1); }},
      {"tem_doc_autent()", -1, [] { return ECFIF_tem_doc_autent(); }},
      {"mf_estat()", -1, [] { return ECFIF_mf_estat(); }},
      {"mf_dia_livre()", -1, [] { return ECFIF_mf_dia_livre(); }},
      {"pode_canc_anterior()", -1, [] { return ECFIF_pode_canc_anterior(); }},
      {"consiste_linha(", -1, [] { return ECFIF_consiste_linha("X"); }},
      {"pode_desc_item()", -1, [] { return ECFIF_pode_desc_item(); }},
      {"pode_acres_item()", -1, [] { return ECFIF_pode_acres_item(); }},
      {"guarda_subtotal(", -1, [] { return ECFIF_guarda_subtotal("X"); }},
      {"imprime_total(", -1, [] { return ECFIF_imprime_total("X"); }},
      {"troco(", -1, [] { return ECFIF_troco("X"); }},
      {"cabecalho()", -1, [] { return ECFIF_cabecalho(); }},
      {"sensores_ok()", 0, [] { return ECFIF_sensores_ok(); }},
      {"suporta_desc_item_pos()", -1, [] { return ECFIF_suporta_desc_item_pos(); }},
      {"tem_relger()", 1, [] { return ECFIF_tem_relger(); }},
  };
}

// The configuration (read afresh), fabrication and clock reads and the two fiscal-memory readings into a file,
// with the log bits given: the driver's own lines, and of the E4 calls' lines only the readings'.
inline std::vector<std::string> linhas_das_leituras(int modo) {
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  ECFLOG_modo = modo;
  const size_t antes = linhas_do_log().size();
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFIF_le_fabricacao(), 0);
  EXPECT_EQ(ECFIF_le_relogio(), 0);
  EXPECT_EQ(ITALOCAL_mf_em_disco_por_data("mf.txt", "101226101226", 0), 0);
  EXPECT_EQ(ITALOCAL_mf_em_disco_por_reducao("mf.txt", "00010002", 1), 0);
  std::vector<std::string> proprias;
  const std::vector<std::string> todas = linhas_do_log();
  for (size_t i = antes; i < todas.size(); ++i) {
    if (todas[i].compare(0, 2, "E4") != 0 || todas[i].compare(0, 11, "E4LMFSerial") == 0) {
      proprias.push_back(todas[i]);
    }
  }
  return proprias;
}

// The first half of a day in a process of its own, as the application ran before it restarted: each step
// (answering 0) with the block saved after it, on the faked clock; the simulated printer is then here as that
// process left it, and its journal empty.
inline void primeira_metade_em_outro_processo(const std::vector<std::function<int()>> &passos) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int r = 0;
    {
      pvtest::Aplicacao app;
      pvtest::RelogioFixo relogio(2026, 12, 10, 9, 30, 0);
      app.instala_escalador();
      app.ao_esperar([&relogio] { relogio.avanca(); });
      for (size_t i = 0; i < passos.size() && r == 0; ++i) {
        if (passos[i]() != 0) r = 11 + static_cast<int>(i);
        app.salva_se_alterado();
      }
      if (r == 0) {
        std::ofstream f("impressora.bin", std::ios::binary);
        f.write(reinterpret_cast<const char *>(E4SIM_estado()), sizeof(E4SIM_ESTADO));
        if (!f) r = 2;
      }
    }
    _exit(r);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the step that failed, from 11";
  std::ifstream f("impressora.bin", std::ios::binary);
  f.read(reinterpret_cast<char *>(E4SIM_estado()), sizeof(E4SIM_ESTADO));
  ASSERT_TRUE(f);
  E4SIM_limpa_diario();
}

// The same on each of the three models.
class E4Modelos : public E4, public ::testing::WithParamInterface<const char *> {};

inline std::string nome_do_modelo(const ::testing::TestParamInfo<const char *> &info) {
  std::string n = info.param;
  for (char &c : n) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '_';
  }
  return n;
}

}  // namespace e4test

#endif
