// The spool simulator's device layer, linked with the core as the library has it: what each operation writes
// to the numbered files byte for byte, the flag files it reads, the text block and its handshake with the
// simulator program (answering, failing, silent), and the fixed description.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispimp.h"
#include "pvserial.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_relogio.h"
#include "pvtest_spool.h"

namespace {

using V = std::vector<std::string>;

// Fixture for the spool layer: a fresh application with its scheduler, a simulator program that
// runs whenever the layer waits, paper loaded, and a fixed clock.
class CamadaSpool : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_escalador();
    // The simulator program runs while the layer waits; the clock moves a second at every wait.
    app_->ao_esperar([this] {
      sim_.atende();
      relogio_.avanca();
    });
    sim_.poe_papel();
  }
  // The application is released before the simulator and the clock, which its wait hook uses.
  void TearDown() override { app_.reset(); }

  // The raw bytes of the emulated printer's numbered file, such as 1 for lines or 7 for the text
  // block.
  std::string arquivo(int numero) const { return pvtest::conteudo(sim_.caminho(numero)); }

  pvtest::SimuladorSpool sim_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  pvtest::RelogioFixo relogio_{2024, 12, 18, 10, 30, 0};
};

// ---- Status ----------------------------------------------------------------------------------------------------

struct Sensores {
  // Whether paper is loaded and the drawer opened, then the expected paper state and state byte.
  bool papel, gaveta;
  int papel_estado, byte;
};

class CamadaSpoolSensores : public CamadaSpool, public ::testing::WithParamInterface<Sensores> {};

TEST_P(CamadaSpoolSensores, PaperIsFileTwoAndTheDrawerFileFive) {
  if (!GetParam().papel) sim_.tira_papel();
  if (GetParam().gaveta) DISPIMP_abre_gaveta();
  EXPECT_EQ(DISPIMP_estado_papel(), GetParam().papel_estado);
  EXPECT_EQ(DISPIMP_byte_estado(), GetParam().byte);
  EXPECT_EQ(sim_.gaveta_aberta(), GetParam().gaveta);
}

// The byte is 124, plus 2 without paper, plus 1 with the drawer open; no paper and an open drawer
// give 124 + 2 + 1 = 127.
INSTANTIATE_TEST_SUITE_P(Tabela, CamadaSpoolSensores,
                         ::testing::Values(Sensores{true, false, 0, 124}, Sensores{false, false, 1, 126},
                                           Sensores{true, true, 0, 125}, Sensores{false, true, 1, 127}));

// Opening twice leaves a single flag in file 5, and once the simulator removes it the drawer reads
// as closed again.
TEST_F(CamadaSpool, TheDrawerFlagIsMadeOnceAndTheSimulatorClosesIt) {
  DISPIMP_abre_gaveta();
  DISPIMP_abre_gaveta();
  EXPECT_EQ(arquivo(5), "\n");
  sim_.fecha_gaveta();
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
}

// ---- Lines and feeds -------------------------------------------------------------------------------------------

TEST_F(CamadaSpool, LinesEndInCrLfAndStopAtTheirNewlineOrFiftySixColumns) {
  EXPECT_EQ(DISPIMP_imprime_linha("TOTAL   10,00", 0), 0);
  EXPECT_EQ(DISPIMP_imprime_linha("UM\nDOIS", 0), 0);
  // Sixty x's are cut to 56, the column count, and the empty line still writes its CR LF.
  EXPECT_EQ(DISPIMP_imprime_linha(std::string(60, 'x').c_str(), 0), 0);
  EXPECT_EQ(DISPIMP_imprime_linha("", 0), 0);
  // Accented letters go as they came.
  EXPECT_EQ(DISPIMP_imprime_linha("A\xC7\xC3O", 0), 0);
  EXPECT_EQ(arquivo(1), "TOTAL   10,00\r\nUM\r\n" + std::string(56, 'x') + "\r\n\r\nA\xC7\xC3O\r\n");
}

// Each expanded character takes two columns, a blank and itself, so 28 × 2 = 56 columns hold the
// first 28 of the 40.
TEST_F(CamadaSpool, AnExpandedLineOfFortyCharactersKeepsTwentyEightEachAfterABlank) {
  const std::string texto = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  ASSERT_EQ(texto.size(), 40u);
  EXPECT_EQ(DISPIMP_imprime_linha(texto.c_str(), 1), 0);
  std::string esperado;
  for (size_t i = 0; i < 28; ++i) (esperado += ' ') += texto[i];
  EXPECT_EQ(arquivo(1), esperado + "\r\n");
}

// Two lines feed two blank lines, a negative count feeds none, and zero feeds the six lines of the
// cut's advance; nothing else is written.
TEST_F(CamadaSpool, FeedsAreBlankLinesAndNothingIsEverCut) {
  DISPIMP_corta(2);
  EXPECT_EQ(arquivo(1), " \r\n \r\n");
  DISPIMP_corta(-1);
  EXPECT_EQ(arquivo(1), " \r\n \r\n");
  DISPIMP_corta(0);
  std::string seis;
  for (int i = 0; i < 6; ++i) seis += " \r\n";
  EXPECT_EQ(arquivo(1), " \r\n \r\n" + seis);
}

// A line the spool cannot take is a device failure: never 1, which would have the core send it again for ever.
struct SpoolRecusa {
  // The case's name, used as the test's name, and the step that makes file 1 refuse writes.
  const char *nome;
  void (*recusa)(pvtest::SimuladorSpool &);
};

class CamadaSpoolRecusa : public CamadaSpool, public ::testing::WithParamInterface<SpoolRecusa> {};

TEST_P(CamadaSpoolRecusa, ALineThatCannotBeWrittenIsADeviceFailure) {
  GetParam().recusa(sim_);
  // Both the plain and the expanded path answer 40 rather than 1.
  EXPECT_EQ(DISPIMP_imprime_linha("LINHA", 0), 40);
  EXPECT_EQ(DISPIMP_imprime_linha("LINHA", 1), 40);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CamadaSpoolRecusa,
    ::testing::Values(SpoolRecusa{"NaoAbre", [](pvtest::SimuladorSpool &s) {
                                    // A directory at file 1's path keeps the spool from being
                                    // opened as a file.
                                    ASSERT_EQ(mkdir(s.caminho(1).c_str(), 0755), 0);
                                  }},
                      SpoolRecusa{"DiscoCheio", [](pvtest::SimuladorSpool &s) { s.enche_disco(); }}),
    [](const ::testing::TestParamInfo<SpoolRecusa> &i) { return std::string(i.param.nome); });

// ---- Framed forms ---------------------------------------------------------------------------------------------

TEST_F(CamadaSpool, ABarcodeIsFramedWithItsTypeAndNotChecked) {
  // The two type digits go into the title, so 4 shows as "[04]" and 12 as "[12]"; an empty code
  // still prints its empty line and answers 1.
  EXPECT_EQ(DISPIMP_imprime_codbar(4, "123"), 1);
  EXPECT_EQ(DISPIMP_imprime_codbar(12, ""), 1);
  EXPECT_EQ(sim_.linhas(), (V{"", "---- C\xF3" "digo de barras[04] --------------", "123",
                              "----------------------------------------", "",
                              "", "---- C\xF3" "digo de barras[12] --------------", "",
                              "----------------------------------------", ""}));
}

// 58 characters split into 56 and the remaining "bb"; an empty QR code with text beside it answers
// 0 and prints nothing.
TEST_F(CamadaSpool, QrCodesAreFramedInPiecesOfFiftySix) {
  const std::string dados = std::string(56, 'a') + "bb";
  EXPECT_EQ(DISPIMP_imprime_qrcode(dados.c_str()), 1);
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", "LADO"), 0);
  // Beside the code, each newline starts a line, a piece led by '!' prints expanded without it,
  // and the empty piece between two newlines is an empty line.
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("QR", "PRIMEIRA\n!DESTAQUE\n\nULTIMA"), 1);
  EXPECT_EQ(sim_.linhas(), (V{"", "---- QR Code ---------------------------", std::string(56, 'a'), "bb",
                              "----------------------------------------", "",
                              "", "---- QR Code com texto------------------", "QR",
                              "---- Texto ao lado ---------------------", "PRIMEIRA", " D E S T A Q U E", "",
                              "ULTIMA", "---- Fim do QR Code com texto ----------", ""}));
}

// Only 9940 prints, treating its argument as text; 9910 with no path answers 2, and 9911 answers 1
// without reading its file.
TEST_F(CamadaSpool, OnlyTheFormattedTextOfTheSatCommandsIsPrinted) {
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, ""), 2);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9940, ""), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9911, "extrato.xml"), 1);
  EXPECT_EQ(sim_.spool(), "");
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9940, "CUPOM FISCAL\nVALOR 10,00"), 0);
  EXPECT_EQ(sim_.linhas(), (V{"", "---- Texto formatado -------------------", "CUPOM FISCAL", "VALOR 10,00",
                              "----------------------------------------", ""}));
}

// The sixth argument never appears on the paper.
TEST_F(CamadaSpool, AChequeShowsItsFieldsButNotTheExtraText) {
  EXPECT_EQ(DISPIMP_imprime_cheque("001", "150,00", "18/12/2024", "MORVATH LTDA", "RECIFE", "NAO"), 0);
  EXPECT_EQ(sim_.linhas(), (V{"", "---- CHEQUE ----------------------------", "Banco : 001     Valor: 150,00",
                              "Favor.: MORVATH LTDA", "Cidade: RECIFE", "Data  : 18/12/2024",
                              "----------------------------------------", ""}));
}

// ---- Text blocks ---------------------------------------------------------------------------------------------------

TEST_F(CamadaSpool, ATextBlockMarksItsExpandedPartAndEndsLinesInCrLf) {
  // Between an opening mark and a closing one each byte is preceded by a blank, so "\xECAB\xEDC"
  // becomes " A BC".
  EXPECT_EQ(DISPIMP_imprime_autenticacao("\xEC" "AB\xED" "C"), 0);
  EXPECT_EQ(arquivo(7), " A BC");
  EXPECT_EQ(DISPIMP_imprime_autenticacao("UM\n\xEE" "D\n\xEF" "E"), 0);
  EXPECT_EQ(arquivo(7), "UM\r\n D\r\nE");
  // No simulator waited: nothing was waited for.
  EXPECT_EQ(relogio_.passados(), 0);
}

// The simulator's behaviour, the expected result, whether file 13 stays, and the fewest seconds
// the wait takes.
struct Resposta {
  pvtest::SimuladorSpool::Modo modo;
  int resultado;
  bool pedido_fica;  // file 13 left in place
  int segundos;      // at least
};

class CamadaSpoolSimulador : public CamadaSpool, public ::testing::WithParamInterface<Resposta> {};

// Waiting, the simulator takes the block through file 13; its answer flag, 14 or 15, is removed
// whichever comes, and the block in file 7 is the text as given.
TEST_P(CamadaSpoolSimulador, TheBlockIsHandedOverAndItsAnswerTaken) {
  sim_.modo(GetParam().modo);
  sim_.aguarda();
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT 18/12/2024"), GetParam().resultado);
  EXPECT_EQ(sim_.existe(13), GetParam().pedido_fica);
  EXPECT_FALSE(sim_.existe(14));
  EXPECT_FALSE(sim_.existe(15));
  EXPECT_EQ(arquivo(7), "AUT 18/12/2024");
  EXPECT_GE(relogio_.passados(), GetParam().segundos);
  // Up to two seconds beyond the expected wait are tolerated.
  EXPECT_LE(relogio_.passados(), GetParam().segundos + 2);
}

// Done answers 0 and failed answers 1, both at once; a silent simulator leaves file 13 and, after
// twelve waits of 2000 ms, the block counts as done.
INSTANTIATE_TEST_SUITE_P(Tabela, CamadaSpoolSimulador,
                         ::testing::Values(Resposta{pvtest::SimuladorSpool::Modo::kFeito, 0, false, 0},
                                           Resposta{pvtest::SimuladorSpool::Modo::kFalhou, 1, false, 0},
                                           // Twelve pauses of two seconds, then done.
                                           Resposta{pvtest::SimuladorSpool::Modo::kMudo, 0, true, 24}));

// The second block is handed over only after the simulator has taken the first, so both arrive in
// the order they were sent.
TEST_F(CamadaSpool, TheBlocksReachTheSimulatorInOrder) {
  sim_.aguarda();
  EXPECT_EQ(DISPIMP_imprime_autenticacao("PRIMEIRO"), 0);
  EXPECT_EQ(DISPIMP_imprime_autenticacao("SEGUNDO"), 0);
  EXPECT_EQ(sim_.blocos(), (V{"PRIMEIRO", "SEGUNDO"}));
}

// A block that cannot be written was not printed, whatever the simulator says.
TEST_F(CamadaSpool, ABlockThatCannotBeWrittenAnswersOne) {
  // A directory at file 7's path makes the block unwritable, which answers 1 with or without a
  // waiting simulator, and no done flag is left behind.
  ASSERT_EQ(mkdir(sim_.caminho(7).c_str(), 0755), 0);
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT"), 1);
  sim_.aguarda();
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT"), 1);
  EXPECT_FALSE(sim_.existe(14));
}

// ---- Description and options --------------------------------------------------------------------------------

TEST_F(CamadaSpool, TheDescriptionIsFixed) {
  EXPECT_EQ(DISPIMP_colunas(), 56);
  EXPECT_EQ(DISPIMP_numero_variante(), 91);
  EXPECT_EQ(DISPIMP_recursos(), 3);
  EXPECT_EQ(DISPIMP_tem_cheque(), 1);
  EXPECT_EQ(DISPIMP_tem_guilhotina(), 0);
  EXPECT_EQ(DISPIMP_linhas_antes_corte(), 8);
  EXPECT_EQ(DISPIMP_tem_cmc7(), 0);
  // The buffer starts non-empty so that nome_modelo's emptying can be seen.
  char buffer[8] = "x";
  EXPECT_EQ(DISPIMP_le_cmc7(buffer), 1);
  DISPIMP_nome_modelo(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  DISPIMP_texto_recursos(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "1;504");
  // With room for 3 bytes at most 2 characters are copied, so "1;504" shrinks to "1;".
  DISPIMP_texto_recursos(buffer, 3);
  EXPECT_STREQ(buffer, "1;");
  // Every barcode type from 0 to 7 is reported unsupported, 22, although imprime_codbar frames any
  // of them.
  for (int tipo = 0; tipo <= 7; ++tipo) EXPECT_EQ(DISPIMP_suporta_codbar(tipo), 22) << tipo;
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 0);
  // None of the description calls writes to the spool.
  EXPECT_EQ(sim_.spool(), "");
}

TEST_F(CamadaSpool, TheOptionWordsGoToTheSerialLayerAndCountAsTaken) {
  // The word is passed to the serial layer, which then marks port 2 as forbidden.
  EXPECT_EQ(DISPIMP_tratou_argumento("PROIBE_COM2"), 1);
  EXPECT_EQ(SERIPC_tab_portas[2].proibida, 1);
  EXPECT_EQ(DISPIMP_tratou_argumento("FW_MODELO_IMPRESSORA=3"), 1);
  // A word the serial layer does not use and a null pointer are both counted as taken.
  EXPECT_EQ(DISPIMP_tratou_argumento(nullptr), 1);
}

}  // namespace
