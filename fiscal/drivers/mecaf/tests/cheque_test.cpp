// The Mecaf cheque against the simulated printer: the layout bytes, the currency words, the argument.
#include <cstdio>
#include <string>
#include <vector>

#include "mecaf_teste.h"
#include "pvfpbase.h"
#include "pvinwords.h"

namespace mecaftest {
namespace {

using ::testing::ElementsAre;

// Each test starts with version 0.8 and model FPE-301, the configuration read, a document in the
// station, and an empty log, so only its own commands show.
class Cheque : public Mecaf {
 protected:
  void SetUp() override {
    Mecaf::SetUp();
    simmecaf::define_versao("080M");
    simmecaf::define_parametro(47, "FPE-301");
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    ASSERT_EQ(sim().controle("documento 1"), "ok");  // the cheque in the station
    sim().limpa_registros();
  }
};

TEST_F(Cheque, LayoutPadraoEArgumento) {
  // In the default layout, the amount 12345 is padded to 14 digits, the payee to 80 columns and
  // the city to 20, and "10122026" becomes "101226".
  ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "10122026", "1", "12345", nullptr, nullptr, nullptr), 0);
  const std::vector<std::string> d = sim().diario();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].substr(0, 3), "49(");
  EXPECT_EQ(d[1], "01(1)=+");
  const std::string layout =
      simecf::legivel(std::string{80, 61, 40, 12, 40, 2, 20, 40, 30, static_cast<char>(140), 20, 73});
  const std::string esperado = "02(" + layout + "00000000012345" + "FULANO" + std::string(74, ' ') + "SAO PAULO" +
                               std::string(11, ' ') + "3" + "101226" + std::string(160, ' ') + ")=+";
  EXPECT_EQ(d[2], esperado);
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(ECFIF_retornado[0], 0);
}

// A failure while the printer holds the cheque gives it back; with no cheque in the station there is none to give.
TEST_F(Cheque, DevolvidoSoQuandoAImpressoraOTem) {
  // Command 02 fails with printer error 12, returned as 1012; the driver then reads the status
  // (32) and sends 04 to give the cheque back.
  falha(simecf::TipoFalha::erro, "02", 12);
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "101226", "1", "100", nullptr, nullptr, nullptr), 1012);
  std::vector<std::string> d = sim().diario();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[2].substr(d[2].size() - 5), ")=-12");
  EXPECT_EQ(d[3], "32()=+");
  EXPECT_EQ(d[4], "04()=+");
  sim().limpa_registros();
  // With no cheque left, command 01 gets error 5, the call returns 2 and no 04 follows.
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "101226", "1", "100", nullptr, nullptr, nullptr), 2);
  d = sim().diario();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[1], "01(1)=-5");
  EXPECT_EQ(d[2], "32()=+");
}

TEST_F(Cheque, LayoutComLetraOuCurtoRecusado) {
  // A layout line with a letter and one too short are both refused before command 01: only 49
  // reaches the printer.
  for (const char *linha : {"0341 | 0104610612080209113018197X2\n", "0341 0104\n"}) {
    std::FILE *f = std::fopen("MCFBANCO.CFG", "w");
    std::fputs(linha, f);
    std::fclose(f);
    sim().limpa_registros();
    EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", "101226", "341", "1", nullptr, nullptr, nullptr), 2) << linha;
    EXPECT_THAT(sim().diario(), ElementsAre(::testing::StartsWith("49(")));
  }
  EXPECT_EQ(ECFCHQ_imprime_verso_cheque(nullptr, "X", nullptr), 61);
}

}  // namespace
}  // namespace mecaftest
