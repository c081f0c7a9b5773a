// The spool receipt library loaded by name as the application loads it, on the spool simulator program: a day
// on a fresh device (the line spool byte for byte against an approved fixture, the text block of the
// authentication through the handshake), the format step's flags, and the ready and paper flags that the
// simulator takes away.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pvktrcb.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_recibo.h"
#include "pvtest_relogio.h"
#include "pvtest_spool.h"

namespace {

using V = std::vector<std::string>;

class VendaSpool : public ::testing::Test {
 protected:
  void SetUp() override {
    pvtest::grava_instalacao_recibo();
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_escalador();
    app_->ao_esperar([this] {
      sim_.atende();
      relogio_.avanca();
    });
    ASSERT_TRUE(recibo_.carrega("libpvrcpt_spool.so.rh9")) << recibo_.erro();
  }
  void TearDown() override { app_.reset(); }

  int executa(int codigo, const std::string &texto = "") { return recibo_.executa(codigo, texto).codigo; }

  pvtest::BibliotecaRecibo recibo_;
  pvtest::SimuladorSpool sim_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  pvtest::RelogioFixo relogio_{2024, 12, 18, 10, 30, 0};
};

TEST_F(VendaSpool, ADayOnAFreshDeviceLeavesTheApprovedSpool) {
  sim_.aguarda();
  EXPECT_EQ(pvtest::roda_roteiro(recibo_, pvtest::roteiro_venda(56)), V{});
  EXPECT_EQ(sim_.spool(), pvtest::spool_aprovado());
  EXPECT_EQ(sim_.blocos(), V{"AUT 18/12/2024 0001 000002 50,00 CONFERIDO"});
  EXPECT_TRUE(sim_.gaveta_aberta());
  EXPECT_FALSE(sim_.existe(13));
}

TEST_F(VendaSpool, TheFirstCommandFormatsAFreshDeviceReadyAndWithPaper) {
  EXPECT_EQ(executa(KTRCB_MODO_2), KTRCB_OK);
  EXPECT_EQ(pvtest::conteudo(sim_.caminho(6)).size(), 524288u);
  EXPECT_EQ(pvtest::conteudo(sim_.caminho(8)).size(), 31136u);
  EXPECT_TRUE(sim_.existe(9));
  EXPECT_TRUE(sim_.existe(2));
  EXPECT_FALSE(sim_.existe(3));
  EXPECT_FALSE(sim_.existe(19));
  // Fiscalised with the installation's factory number, the day closed.
  const std::string mf = pvtest::conteudo(sim_.caminho(6));
  EXPECT_EQ(mf.substr(1024, 4), std::string("\x00\x00\x00\x01", 4));
  EXPECT_EQ(pvtest::conteudo(sim_.caminho(8))[1176], 1);
  EXPECT_EQ(executa('1'), KTRCB_OK);
}

TEST_F(VendaSpool, ADeviceWithItsFilesIsNotFormattedAgain) {
  std::ofstream(sim_.caminho(6)) << "X";
  // Nor made ready: the mode's report finds no printer.
  EXPECT_EQ(executa(KTRCB_MODO_2), KTRCB_SEM_MODO);
  EXPECT_EQ(pvtest::conteudo(sim_.caminho(6)), "X");
  EXPECT_FALSE(sim_.existe(9));
}

TEST_F(VendaSpool, WithoutTheReadyFlagEveryCommandAnswers39AndNothing) {
  ASSERT_EQ(executa(KTRCB_MODO_2), KTRCB_OK);
  sim_.tira_pronto();
  const pvtest::RespostaRecibo r = recibo_.executa('0', "Z");
  EXPECT_EQ(r.codigo, KTRCB_SEM_MODO);
  EXPECT_EQ(r.bytes, "");
  EXPECT_EQ(executa('!', "LINHA"), KTRCB_SEM_MODO);
  EXPECT_EQ(sim_.spool(), "");
  std::ofstream(sim_.caminho(9)) << "\n";
  EXPECT_EQ(recibo_.executa('0', "Z").bytes.size(), 24u);
}

TEST_F(VendaSpool, WithoutPaperTheDayDoesNotStart) {
  ASSERT_EQ(executa(KTRCB_MODO_2), KTRCB_OK);
  sim_.tira_papel();
  EXPECT_EQ(executa('1'), KTRCB_SEM_PAPEL);
  const pvtest::RespostaRecibo s = recibo_.executa('S');
  EXPECT_EQ(s.bytes, std::string("\x00\x01\x01\x00", 4));
  sim_.poe_papel();
  EXPECT_EQ(executa('1'), KTRCB_OK);
}

TEST_F(VendaSpool, OnAFullDiskTheDocumentEndsAndItsLinesAreLost) {
  ASSERT_EQ(executa(KTRCB_MODO_2), KTRCB_OK);
  sim_.enche_disco();
  EXPECT_EQ(executa('1'), KTRCB_OK);
  sim_.libera_disco();
  EXPECT_EQ(executa('!', "LINHA"), KTRCB_OK);
  EXPECT_EQ(sim_.linhas(), V{"LINHA"});
}

TEST_F(VendaSpool, AnAuthenticationTheSimulatorFailedAnswers22) {
  ASSERT_EQ(executa(KTRCB_MODO_2), KTRCB_OK);
  sim_.aguarda();
  sim_.modo(pvtest::SimuladorSpool::Modo::kFalhou);
  EXPECT_EQ(executa('n', "]TESTE"), KTRCB_FALHA_DISPOSITIVO);
  EXPECT_EQ(sim_.blocos().size(), 1u);
}

}  // namespace
