// The Epson serial driver's cheques on the simulated printer: the positions of the built-in row and of the bank's
// row of "EPSBANCO.CFG", the printed fields, what is refused before anything prints, the back of a cheque and the
// CMC-7 line.
#include <fstream>

#include "epsonser_teste.h"

namespace epsontest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each print names the same payee and the same last text. The defaults print on a ready printer,
// so each test varies only the argument it checks.
class Cheque : public Epson {
 protected:
  int imprime(const char *banco, const char *valor = "1234", const char *data = "101226",
              const char *cidade = "SAO PAULO ", const char *m1 = "!PAGUE", const char *m2 = nullptr) {
    return ECFCHQ_imprime_cheque("FULANO DE TAL", cidade, data, banco, valor, m1, m2, "NAO SAI");
  }
};

TEST_F(Cheque, PrintsWithTheBuiltInRowWhenTheFileHasNone) {
  pronto();
  ASSERT_EQ(imprime("1"), 0);
  EXPECT_THAT(campos(0xEE20), ElementsAre("REAL", "REAIS"));
  EXPECT_THAT(campos(0xEE18), ElementsAre("01", "205", "126", "784", "177", "803", "228"));
  EXPECT_THAT(campos(0xEE1A), ElementsAre("01", "803", "253", "831", "304", "41", "47", "63", "495", "481"));
  EXPECT_THAT(diario(), Contains(HasSubstr("EE1A(0001|")));
  const std::vector<std::string> c = campos(0xEE10);
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[0], "01");
  // The value is zero-padded to 13 digits, and the payee is padded with blanks to 40 characters.
  EXPECT_EQ(c[1], "0000000001234");
  EXPECT_EQ(c[2], "FULANO DE TAL" + std::string(27, ' '));
  EXPECT_EQ(c[3], "_" + std::string(19, ' ') + "SAO PAULO ");
  // A leading '!' becomes ESC 0x05 before the text, which is padded so that the field holds 40
  // bytes.
  EXPECT_EQ(c[4], "\x1B\x05PAGUE" + std::string(33, ' '));
  EXPECT_EQ(c[5], "");
  // The six-digit date of the call reaches the printer with its year in four digits.
  EXPECT_EQ(c[6], "10122026");
  ASSERT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + 3), (std::vector<uint8_t>{1, 0, 0}));
  EXPECT_THAT(app_->avisos_em_texto(), ElementsAre("2", "1", "0"));
}

// The bank's row of the file, written with blanks and bars; a row that is not 34 digits fails before anything
// prints.
TEST_F(Cheque, TakesTheBanksRowOfTheFile) {
  // The first line of the file is a heading. The 0041 row is short, the 0237 row ends in a letter,
  // and the 0399 row runs past the 34 digits.
  std::ofstream("EPSBANCO.CFG") << "ROWS OF THE BANKS\r\n"
                                   "0341 | 20 05 | 84 07 | 86 09 | 86 10 | 89 99 | 414763 | 53 19\n"
                                   "0041 2005840786098610891241476353\n"
                                   "0237 20058407860986108912414763531X\n"
                                   "0399 2005840786098610891241476353199999\n";
  pronto();
  // "00341" and, below, "399" find the rows written as 0341 and 0399, so leading zeros in the bank
  // number do not matter.
  ASSERT_EQ(imprime("00341"), 0);
  EXPECT_THAT(campos(0xEE1A), ElementsAre("01", "803", "253", "831", "509", "41", "47", "63", "495", "481"))
      << "99 in a pair's second place is 2509 and loses its thousands";
  ASSERT_EQ(imprime("399"), 0) << "digits after the 34th are ignored";
  for (const char *banco : {"41", "237"}) {
    // Clearing the records before each refused print leaves codigos() with only that attempt's
    // commands, and the missing EE10 shows that nothing printed.
    sim().limpa_registros();
    EXPECT_EQ(imprime(banco), 2) << banco;
    EXPECT_THAT(codigos(), ::testing::Not(Contains("EE10"))) << banco;
  }
  EXPECT_EQ(imprime("9999"), 0) << "a bank without a row: the built-in one";
}

TEST_F(Cheque, RefusesWhatItCannotPrint) {
  pronto();
  // A null value, and then a null date, are refused with 2.
  EXPECT_EQ(imprime("1", nullptr), 2);
  EXPECT_EQ(imprime("1", "100", nullptr), 2);
  // The simulator answers EE10 with error 0x0E0C, and the driver returns 1.
  falha(simecf::TipoFalha::erro, "EE10", 0x0E0C);
  EXPECT_EQ(imprime("1"), 1);
  EXPECT_THAT(codigos(), Contains("EE12")) << "a failed print cancels the cheque";
  // The printer gets a new parameter record, and the driver's configuration record is cleared
  // before the calls that then return 61.
  ASSERT_EQ(sim().controle("registro parametros 001000NNNSNNN000096NNNS048"), "ok");
  std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
  EXPECT_EQ(imprime("1"), 61);
  EXPECT_EQ(ECFCHQ_usa_verso_cheque("A", "B"), 61);
}

TEST_F(Cheque, PrintsTheBackOfACheque) {
  pronto();
  ASSERT_EQ(ECFCHQ_imprime_verso_cheque(nullptr, "ENDOSSO A", "FAVOR DE"), 0);
  EXPECT_THAT(codigos(), Contains("EE08"));
  const std::vector<std::string> c = campos(0xEE02);
  ASSERT_EQ(c.size(), 1u);
  // The single EE02 field is 59 characters long and begins with the printer number and the COO.
  EXPECT_EQ(c[0].substr(0, 10), "1/1233 END") << "the printer number and the COO first";
  EXPECT_EQ(c[0].size(), 59u);
  ASSERT_EQ(sim().controle("registro parametros 001000NNSNNNN000096NNNS048"), "ok");
  std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
  EXPECT_EQ(ECFCHQ_imprime_verso_cheque(nullptr, "A", "B"), 61);
}

TEST_F(Cheque, ReadsTheCmc7Line) {
  pronto();
  // The simulator holds a line with blanks and separators; the driver hands back only the text
  // checked below.
  ASSERT_EQ(sim().controle("epson cmc7 1234 5678/90=12^3"), "ok");
  char linha[32];
  ASSERT_EQ(ECFIF_le_cmc7(linha, sizeof linha), 0);
  EXPECT_STREQ(linha, "12345678:90<12>3");
  EXPECT_THAT(diario(), Contains("0721(0000|1|N|S)=0000"));
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_le_cmc7(linha, 17), 2) << "17 bytes need a buffer of 18";
  // The three commands go out in this order even when the buffer is refused.
  EXPECT_THAT(codigos(), ElementsAre("0721", "0724", "0722")) << "the document goes out whatever the reading";
  EXPECT_EQ(ECFIF_le_cmc7(linha, 18), 0);
  // A null buffer is refused with 2.
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 18), 2);
  // As in the cheque test, a new parameter record and a cleared configuration make the reading
  // return 69.
  ASSERT_EQ(sim().controle("registro parametros 001000NNSSNNN000096NNNN048"), "ok");
  std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
  EXPECT_EQ(ECFIF_le_cmc7(linha, sizeof linha), 69);
}

}  // namespace
}  // namespace epsontest
