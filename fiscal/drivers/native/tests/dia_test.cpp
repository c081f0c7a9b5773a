// The command layer on the native printer: the configuration record of each firmware generation, a whole fiscal
// day with its paper, the clock correction, the long command strings, bar codes and free-position text.
#include "nativo_teste.h"
#include "tests/dia_nativo.h"

namespace nativotest {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

TEST_F(Nativo, ReadsTheConfigurationAtTheAddressesOfEachFirmware) {
  struct Caso {
    int firmware;
    bool ajustes_folha;
    std::vector<std::string> comandos;
    bool oito_bits;
  } casos[] = {
      {0x0120, true,
       {"0", "`0000000000001", "Q", "P000102", "P057902", "P023302", "P057102", "P057302", "P057502", "P057702",
        "P022007"},
       false},
      {0x0200, false, {"0", "Q", "P000102", "P095207", "P204920", "P206920"}, false},
      {0x0300, false, {"0", "Q", "P000102", "P117207", "P223620", "P225620"}, false},
      {0x0350, false, {"0", "Q", "P000102", "P117207", "P233620", "P235620"}, true},
      {0x0400, false, {"0", "Q", "P000102", "P117607", "P238820", "P240820", "P117204"}, true},
  };
  for (const Caso &c : casos) {
    com_impressora([&c](simnativa::Impressora &i) {
      i.config.firmware = c.firmware;
      i.config.folha_solta = c.ajustes_folha;
      i.config.ajustes_folha = c.ajustes_folha;
    });
    ECFIF_usando_8_bits = 0;
    sim().limpa_registros();
    uint8_t cfg[ECFIF_TAM_CFG];
    std::memset(cfg, 0xEE, sizeof cfg);
    ASSERT_EQ(ECFIF_le_configuracao(cfg), 0) << std::hex << c.firmware;
    EXPECT_THAT(comandos(), ElementsAreArray(c.comandos)) << std::hex << c.firmware;
    EXPECT_EQ(cfg[0] | cfg[1] << 8, c.firmware);
    EXPECT_EQ(cfg[2] * 256 + cfg[3], c.firmware);
    EXPECT_EQ(ECFIF_usando_8_bits & 1, c.oito_bits ? 1 : 0) << std::hex << c.firmware;
    // Bytes 22 and 23 are the version answer's unless older firmware fixes them.
    if (c.firmware < 0x0300) {
      EXPECT_EQ(cfg[22], 10);
    }
    if (c.firmware >= 0x0150 && c.firmware < 0x0300) {
      EXPECT_EQ(cfg[23], 4);
    }
    EXPECT_EQ(cfg[95], c.firmware >= 0x0400 ? 1 : 0);
    if (c.firmware >= 0x0150) {
      EXPECT_EQ(std::string(reinterpret_cast<char *>(cfg + 53)).substr(0, 7), "MORVATH") << std::hex << c.firmware;
      EXPECT_EQ(cfg[73], 0);
      EXPECT_EQ(cfg[94], 0);
    }
    if (c.ajustes_folha) {
      EXPECT_EQ(cfg[20], 30) << "the sheet's lines";
      EXPECT_EQ(cfg[21], 80) << "and columns";
      EXPECT_EQ(cfg[6], 9);
    }
  }
}

TEST_F(Nativo, KeepsTheConfigurationOnceReadAndFallsBackToDefaults) {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_TRUE(enviados().empty());
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  falha(simecf::TipoFalha::erro, "Q", 9);
  EXPECT_EQ(ECFIF_pega_configuracao(), 9);
  EXPECT_EQ(ECFIF_cfg[2], 0);
  EXPECT_EQ(ECFIF_cfg[5], 45);
  EXPECT_EQ(ECFIF_cfg[6], 6);
  EXPECT_EQ(ECFIF_cfg[7], 1);
  EXPECT_EQ(ECFIF_cfg[8], 45);
}

TEST_F(Nativo, WorksAFiscalDayOnThePrinter) {
  ASSERT_NO_FATAL_FAILURE(dianativo::trabalha_o_dia());
  dianativo::confere_papel(papel());
  const std::vector<std::string> c = comandos();
  // The discount's line fills the printer's 58 columns; the QR code travels in pieces of 55 characters.
  EXPECT_THAT(c, ::testing::Contains("x0001" + dianativo::linha("  Desconto no item 2", "T18.00%   2,00 T ")));
  EXPECT_THAT(c, ::testing::Contains("w027891234567895"));
  EXPECT_THAT(c, ::testing::Contains(::testing::StartsWith("y0055")));
  EXPECT_THAT(c, ::testing::Contains("y9999"));
  EXPECT_THAT(sim().erros(), ::testing::IsEmpty());
}

// The printer ahead of the host's clock by some seconds: how far the correction sets it back.
TEST_F(Nativo, CorrectsThePrintersClockByAtMost293Seconds) {
  struct Caso {
    long adiantado;
    bool corrige;
    long depois;
  } casos[] = {{180, true, 0}, {600, true, 600 - 293}, {50, false, 50}, {-180, true, 0}};
  for (const Caso &c : casos) {
    com_impressora([&c](simnativa::Impressora &i) { i.deslocamento = c.adiantado; });
    sim().limpa_registros();
    EXPECT_EQ(ECFIF_corrige_relogio(), 0) << c.adiantado;
    const std::vector<std::string> e = comandos();
    EXPECT_EQ(!e.empty() && e.back()[0] == 'c', c.corrige) << c.adiantado;
    const long depois = com_impressora([](simnativa::Impressora &i) { return i.deslocamento; });
    // A second or two may pass on the faked clock while the commands travel.
    EXPECT_NEAR(depois, c.depois, 2) << c.adiantado;
  }
  // The command carries day, month, century, year, hour, minute and second in hexadecimal digits.
  com_impressora([](simnativa::Impressora &i) { i.deslocamento = 180; });
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_corrige_relogio(), 0);
  EXPECT_THAT(comandos().back(), ::testing::MatchesRegex("c10122026093[0-9][0-9][0-9]"));
}

TEST_F(Nativo, SendsLongCommandStringsInPiecesAtTheirOffsets) {
  const std::string texto(120, 'q');
  sim().limpa_registros();
  ECFIF_cmd_string(5, texto.c_str());
  EXPECT_THAT(comandos(), ElementsAreArray({std::string("y0000"), std::string("y0005"), "y0000" + texto.substr(0, 55),
                                            "y0055" + texto.substr(55, 55), "y0110" + texto.substr(110),
                                            std::string("y0005")}));
}

TEST_F(Nativo, PlacesFreeTextOnTheLooseSheetSkippingBlanks) {
  com_impressora([](simnativa::Impressora &i) { i.config.folha_solta = true; });
  ASSERT_EQ(ECFIF_texto_avulso(10, "  AB   CD "), 0);
  ASSERT_EQ(ECFIF_texto_avulso(200, "     "), 0);
  ASSERT_EQ(ECFIF_texto_avulso(80, std::string(50, 'x').c_str()), 0);
  EXPECT_THAT(comandos(), ElementsAreArray({std::string("a0012AB   CD"), "a0080" + std::string(46, 'x'),
                                            "a0126" + std::string(4, 'x')}));
  ASSERT_EQ(ECFIF_imprime_avulso(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  const std::vector<std::string> folhas = com_impressora([](simnativa::Impressora &i) { return i.cheques; });
  ASSERT_EQ(folhas.size(), 1u);
  EXPECT_EQ(folhas[0], "            AB   CD\n" + std::string(50, 'x') + "\n");
}

}  // namespace
}  // namespace nativotest
