// The Sweda driver's X and Z readings against the simulated printer: the arguments by family, the end of a 1.15
// reduction polled, the clock brought near the computer's, the deferred reduction, the totals of one reduction and
// the last day's gross sales.
#include <algorithm>
#include <cstdio>

#include "swedaser_teste.h"

namespace swedasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;

std::vector<std::string> so(const std::vector<std::string> &diario, const std::string &comando) {
  std::vector<std::string> v;
  for (const std::string &d : diario) {
    if (d.compare(0, comando.size() + 1, comando + "(") == 0) v.push_back(d);
  }
  return v;
}

TEST_F(Sweda, ReadsXByFamily) {
  struct Caso {
    const char *familia;
    char letra;
    const char *frame;
    int pausa_min;
  } casos[] = {{"1.15", 'J', "13(N)=0", 0}, {"1.10", 'E', "13(N)=0", 5}, {"0.3", 'C', "13()=0", 0}};
  for (const Caso &c : casos) {
    pronto(c.familia, c.letra);
    const int antes = relogio_->passados();
    ASSERT_EQ(ECFIF_leitura_x(), 0) << c.familia;
    EXPECT_EQ(sim().diario().front(), c.frame) << c.familia;
    EXPECT_GE(relogio_->passados() - antes, c.pausa_min) << c.familia;
  }
  pronto("1.15", 'J');
  ASSERT_EQ(ECFIF_leitura_x_com_relat(), 0);
  EXPECT_EQ(sim().diario().front(), "13(S)=0");
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.documento; }), SIMECF_DOC_RELATORIO);
  uint8_t estado = 0;
  ASSERT_EQ(ECFSW_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 9) << "the X reading's management report";
  EXPECT_EQ(ECFIF_leit_x_troca1(), 1) << "the report is open";
}

// On 1.15 the end of the reduction is three good register reads in a row.
TEST_F(Sweda, PollsTheEndOfA115Reduction) {
  pronto("1.15", 'J');
  simecf::Falha f;
  f.tipo = TipoFalha::erro;
  f.codigo = 1;
  f.quadro = 6;   // 28 (clock), 27 "H" (COO), 14, 28 (wait), then the second poll
  sim().falha(f);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  const auto d = sim().diario();
  EXPECT_EQ(so(d, "14"), std::vector<std::string>{"14(N101226)=0"});
  EXPECT_EQ(so(d, "27").size(), 6u) << "27 H, then success, failure and three successes";
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.crz; }), 11);
}

TEST_F(Sweda, SendsTheReductionOfEachFamily) {
  struct Caso {
    const char *familia;
    char letra;
    const char *frame;
  } casos[] = {{"1.10", 'E', "14(S101226)=0"}, {"0.3", 'C', "14(101226)=0"}, {"0.2", 'C', "14()=0"}};
  for (const Caso &c : casos) {
    sim().reinicia();
    pronto(c.familia, c.letra);
    ASSERT_EQ(ECFIF_reducao_z_com_relat(), 0) << c.familia;
    EXPECT_EQ(so(sim().diario(), "14"), std::vector<std::string>{c.frame}) << c.familia;
  }
}

// The time sent is the printer's as read (the log's "ECF:" time) moved by the difference the log shows: back after a
// wait when the printer is ahead, forward at once when it is behind, at most 293 s; within a minute as read.
TEST_F(Sweda, BringsThePrintersClockNearTheComputersAtTheReduction) {
  struct Caso {
    int64_t adiantado;   // seconds the printer runs ahead
    int movido;          // seconds the time sent stands from the printer's
    int espera_min;
  } casos[] = {{400, -293, 293}, {0, 0, 0}, {-150, 150, 0}};
  SWLOCAL_acerta_relogio = 1;
  for (const Caso &c : casos) {
    sim().reinicia();
    pronto("1.15", 'J');
    com_estado([&](simecf::Estado &e) { e.deslocamento = c.adiantado; });
    const size_t inicio_log = pvtest::texto_do_log_fiscal().size();
    const int antes = relogio_->passados();
    ASSERT_EQ(ECFIF_reducao_z(), 0) << c.adiantado;
    const std::string log = pvtest::texto_do_log_fiscal().substr(inicio_log);
    const size_t p = log.find("ECF: ");
    ASSERT_NE(p, std::string::npos);
    int h = 0, m = 0, sg = 0;
    long diferenca = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + p, "ECF: %*d/%*d/%*d %d:%d:%d    CPU: %*d/%*d/%*d %*d:%*d:%*d    Diferenca:%ld",
                          &h, &m, &sg, &diferenca),
              4);
    // The state answer carries no seconds: the difference is known to the minute.
    EXPECT_NEAR(diferenca, -c.adiantado, 60) << c.adiantado;
    const int movido = diferenca < -60 ? -std::min<int>(293, static_cast<int>(-diferenca))
                       : diferenca > 60 ? std::min<int>(293, static_cast<int>(diferenca)) : 0;
    EXPECT_NEAR(movido, c.movido, 60) << c.adiantado;
    EXPECT_EQ(movido == 0, c.movido == 0) << c.adiantado;
    const std::string a = com_estado([](simecf::Estado &e) { return e.registros["reducao"]; });
    ASSERT_EQ(a.size(), 13u) << c.adiantado;
    EXPECT_EQ(a.substr(0, 7), "N101226");
    const int enviado = std::stoi(a.substr(7, 2)) * 3600 + std::stoi(a.substr(9, 2)) * 60 + std::stoi(a.substr(11, 2));
    EXPECT_EQ(enviado, h * 3600 + m * 60 + sg + movido) << c.adiantado;
    EXPECT_GE(relogio_->passados() - antes, c.espera_min) << c.adiantado;
    EXPECT_LT(relogio_->passados() - antes, c.espera_min + 60) << c.adiantado;
  }
}

TEST_F(Sweda, DefersTheReductionOn115) {
  pronto("1.15", 'J');
  ECFIF_modo_reducao = 1;
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_TRUE(sim().diario().empty());
  char texto[16];
  ASSERT_EQ(ECFIF_le_info_modo(texto, 53, 1), 0);
  EXPECT_STREQ(texto, "11");
  EXPECT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_EQ(ECFSWAUX_incrementa_crz, 0);
  EXPECT_EQ(so(sim().diario(), "14").size(), 1u);
  EXPECT_EQ(ECFIF_pode_ler_rz(), 1);
  EXPECT_EQ(ECFIF_pode_reduzir(), 1);
  EXPECT_EQ(ECFIF_pode_ler_dados_antes_da_rz(), 1);
  ECFIF_modo_reducao = 0;
}

TEST_F(Sweda, ReadsTheTotalsOfOneReduction) {
  pronto("1.15", 'J');
  com_estado([](simecf::Estado &e) { e.ecf.crz = 0; });
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFSW_registra_item("1", "SAL", "1000", "1000", "1000", "T01", 0), 0);
  ASSERT_EQ(ECFSW_pagamento(1, "1000", nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  char vb[24] = "x";
  ASSERT_EQ(ECFSW_le_ultRZ_vb(vb), 0);
  EXPECT_STREQ(vb, "0") << "no reduction yet";
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  ASSERT_EQ(sim().controle("registro entradas_rz 40"), "ok");
  BIN8 registro[ECFIF_RZ_SLOTS];
  std::memset(registro, 0xAB, sizeof registro);
  ASSERT_EQ(ECFIF_le_rz(registro, 1), 0);
  auto slot = [&](int s) {
    uint64_t v;
    std::memcpy(&v, registro[s], 8);
    return v;
  };
  EXPECT_EQ(slot(0), 10122026u);
  EXPECT_EQ(slot(2), 1u);
  EXPECT_EQ(slot(6) - slot(5), 1000u);
  EXPECT_EQ(slot(60), 1800u);
  EXPECT_EQ(slot(40), 1000u);
  EXPECT_EQ(slot(79), 120u) << "the 20th rate (18.00, 12.00 and the extras from 1.03)";
  EXPECT_EQ(slot(4), 0xABABABABABABABABu) << "a slot the dump does not name stays";
  EXPECT_EQ(slot(19), 1236u) << "the COO-of-day file the reduction wrote";
  ASSERT_EQ(ECFSW_le_ultRZ_vb(vb), 0);
  EXPECT_STREQ(vb, "1000");
  pronto("1.10", 'E');
  EXPECT_EQ(ECFIF_le_rz(registro, 1), 15);
}

}  // namespace
}  // namespace swedasertest
