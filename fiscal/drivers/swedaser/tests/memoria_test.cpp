// The Sweda driver's fiscal-memory and tape-memory readings against the simulated printer: to the callbacks (the
// stops they ask, the blocks that do not come), into a signed file, and printed.
#include <fstream>
#include <sstream>

#include "swedaser_teste.h"

namespace swedasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string g_lido;
int g_parar_em = -1;
// Appends each character it is handed and returns 1, asking the reading to stop, once g_parar_em
// is not negative and the text holds at least that many characters; with g_parar_em at 10 the
// tenth character stops it.
int recebe(int c) {
  g_lido += static_cast<char>(c);
  return g_parar_em >= 0 && static_cast<int>(g_lido.size()) >= g_parar_em ? 1 : 0;
}
int g_progresso = 0, g_parar_progresso = -1;
// Counts every progress call and returns 1 only on the call whose count equals g_parar_progresso,
// so at -1 it never stops the reading.
int progresso(const char *) { return ++g_progresso == g_parar_progresso ? 1 : 0; }

// The callbacks' globals keep their values from one test to the next, so SetUp clears them after
// the base fixture is ready.
class SwedaMemoria : public Sweda {
 protected:
  void SetUp() override {
    Sweda::SetUp();
    g_lido.clear();
    g_parar_em = g_parar_progresso = -1;
    g_progresso = 0;
  }
  // Reductions 1 to n made, one a day.
  void reducoes(int n) {
    // The reduction counter starts at 0; each pass moves the simulated clock a day (86400 s) ahead
    // and clears z_feita before the next reduction.
    com_estado([](simecf::Estado &e) { e.ecf.crz = 0; });
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(ECFIF_reducao_z(), 0);
      com_estado([](simecf::Estado &e) {
        e.deslocamento += 86400;
        e.ecf.z_feita = 0;
      });
    }
    // Clears the registers so a test's checks of commands and arguments see only the reading that
    // follows.
    sim().limpa_registros();
  }
};

TEST_F(SwedaMemoria, HandsTheFiscalMemoryToTheCallbacks) {
  pronto("1.15", 'J');
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(&recebe, &progresso, "00010001", 1), 0);
  EXPECT_EQ(g_lido, "") << "no reduction: the first block is ']'";
  // A date range one digit short (11 instead of 12) is refused with 2, as is the 7-digit reduction
  // range below.
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(&recebe, nullptr, "01122610122", 1), 2);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(&recebe, nullptr, "0001000", 1), 2);
  reducoes(12);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(&recebe, &progresso, "00010012", 1), 0);
  EXPECT_THAT(g_lido, HasSubstr("REDUCAO Z 0012"));
  EXPECT_THAT(g_lido, HasSubstr("Venda Bruta Diaria: 0,00")) << "folded";
  EXPECT_THAT(argumentos("15"), ElementsAre("00010012#"));
  EXPECT_GE(g_progresso, 3);
  // A progress stop after the third block: -1 and no 41; a character stop: 41 "N" and -1.
  g_parar_progresso = g_progresso + 3;
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(nullptr, &progresso, "00010012", 0), -1);
  EXPECT_THAT(argumentos("15"), ElementsAre("00010012#S"));
  EXPECT_TRUE(argumentos("41").empty());
  g_lido.clear();
  // The earlier text is cleared so the tenth character of this reading is the one that stops it.
  g_parar_em = 10;
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_mf_em_disco(&recebe, nullptr), -1);
  EXPECT_THAT(argumentos("16"), ElementsAre("010104311230#"));
  EXPECT_THAT(argumentos("41"), ElementsAre("N"));
  // Ten blocks that do not come: 41 "N" and the failure.
  sim().limpa_registros();
  falha(TipoFalha::erro, "++", 1, 0, 10);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(nullptr, nullptr, "00010012", 1), 1);
  EXPECT_THAT(argumentos("41"), ElementsAre("N"));
}

TEST_F(SwedaMemoria, ReadsTheTapeMemoryOnTheModelsThatHaveIt) {
  pronto("1.15", 'H');
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(&recebe, nullptr, "000001000010"), 15);
  pronto("1.10", 'E');
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(&recebe, nullptr, "000001000010"), 15);
  EXPECT_TRUE(sim().diario().empty());
  pronto("1.15", 'K');
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFSW_registra_item("1", "P\xC3O", "1000", "100", "100", "T01", 0), 0);
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  // A COO range one digit short is refused with 2; the full 12-digit range that follows reads the
  // tape.
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(&recebe, nullptr, "00000100001"), 2);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(&recebe, nullptr, "000001999999"), 0);
  EXPECT_FALSE(g_lido.empty());
  // A block that does not come cuts the reading short: its failure after 41 "N", nothing taken as whole.
  sim().limpa_registros();
  falha(TipoFalha::silencio, "++");
  EXPECT_EQ(ECFIF_mfd_em_disco_por_data(&recebe, nullptr, "011226101226"), 37);
  EXPECT_THAT(argumentos("41"), ElementsAre("N"));
  // The file is removed first so the check below sees only what the failed reading leaves behind.
  std::remove("MFD.TXT");
  falha(TipoFalha::silencio, "++");
  int saida = -1;
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("MFD.TXT", &saida, "011226101226"), 37);
  EXPECT_EQ(saida, 0);
  EXPECT_FALSE(std::ifstream("MFD.TXT").good()) << "nothing signed";
}

TEST_F(SwedaMemoria, WritesReadingsToASignedFile) {
  pronto("1.15", 'J');
  reducoes(2);
  int saida = -1;
  ASSERT_EQ(ECFIF_mf_em_arq_por_reducao("MF.TXT", &saida, "00010002", 1), 0);
  EXPECT_EQ(saida, 0);
  std::ifstream f("MF.TXT");
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_THAT(s.str(), HasSubstr("REDUCAO Z 0002"));
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("mf_em_arq_por_reducao(GER_LEIT.TXT,00010002,1)=0."));
  // A date argument of four characters is refused with 2.
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", nullptr, "0112", 1), 2);
}

TEST_F(SwedaMemoria, PrintsTheReadings) {
  pronto("1.15", 'J');
  EXPECT_EQ(ECFIF_mf_le_por_data("011226101226"), 0);
  EXPECT_EQ(ECFIF_mf_le_simpl_por_data("011226101226"), 0);
  EXPECT_EQ(ECFIF_mf_le_por_reducoes("00010002"), 0);
  EXPECT_EQ(ECFIF_mf_le_simpl_por_reducoes("0001000"), 2);
  EXPECT_EQ(ECFIF_mf_estat(), 0);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
  EXPECT_THAT(argumentos("16"), ElementsAre("011226101226 ", "011226101226 S"));
  EXPECT_THAT(argumentos("15"), ElementsAre("00010002 "));
}

}  // namespace
}  // namespace swedasertest
