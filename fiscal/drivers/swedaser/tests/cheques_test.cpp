// The Sweda driver's cheques and CMC-7 line against the simulated printer.
#include <cstdio>
#include <sstream>

#include "swedaser_teste.h"
#include "textos.h"

namespace swedasertest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// linha_de_cheque takes the table line whose first four characters match the bank code, "0237"
// here. For "0999", which is absent, it gives a default line of 57 digits, so l holds 58 bytes. As
// these values show, numero_de_cheque field 1 is the two digits at offsets 5 and 6 ("65", "02"),
// and field 3 those at 9 and 10 ("76").
TEST(SwedaCheque, ReadsTheLayoutAndFormatsTheAmount) {
  char l[58];
  const std::string tabela = "12\n0237165032021\n0001x\n";
  swedaser::linha_de_cheque(tabela.data(), tabela.size(), "0237", l);
  EXPECT_EQ(std::string(l, 13), "0237165032021");
  EXPECT_EQ(swedaser::numero_de_cheque(l, 1), 65);
  swedaser::linha_de_cheque(tabela.data(), tabela.size(), "0999", l);
  EXPECT_STREQ(l, "000100259760412760503760605690849516177101076111076121076");
  EXPECT_EQ(swedaser::numero_de_cheque(l, 1), 2);
  EXPECT_EQ(swedaser::numero_de_cheque(l, 3), 76);
  // valor_de_cheque reads the digits as cents and puts a comma before the last two and a dot every
  // three above. "123456" becomes 1.234,56, and short inputs are zero-filled, so "5" gives 0,05.
  EXPECT_EQ(swedaser::valor_de_cheque("123456"), "1.234,56");
  EXPECT_EQ(swedaser::valor_de_cheque("5"), "0,05");
  EXPECT_EQ(swedaser::valor_de_cheque("45"), "0,45");
  EXPECT_EQ(swedaser::valor_de_cheque("100000000"), "1.000.000,00");
}

// Both currency words get a leading blank. The plural is returned and the singular is kept in
// ECFSW_txt_moeda_sing.
TEST_F(Sweda, SetsTheCurrencyWords) {
  EXPECT_STREQ(ECFSW_chq_moeda("DOLAR", "DOLARES"), " DOLARES");
  EXPECT_STREQ(ECFSW_txt_moeda_sing, " DOLAR");
}

TEST_F(Sweda, PrintsACheque) {
  pronto("1.15", 'J');
  // Model letter 'J' refuses with 61 before sending anything, as the empty diary shows. Letter 'L'
  // with a document inserted prints.
  EXPECT_EQ(ECFSW_chq_imprime("FULANO", "SAO PAULO", "101226", "1", "12345", nullptr, nullptr, nullptr), 61);
  EXPECT_TRUE(sim().diario().empty());
  pronto("1.15", 'L');
  com_estado([](simecf::Estado &e) { e.sensores.documento_inserido = 1; });
  ASSERT_EQ(ECFSW_chq_imprime("FULANO", "SAO PAULO", "101296", "1", "12345", "MSG1", nullptr, "MSG3"), 0);
  // The three bytes mirror which extra texts were given: MSG1 and MSG3 present and the middle one
  // null, so 1, 0, 1. The record holds "MSG1MSG3" with nothing for the null.
  ASSERT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_THAT(std::vector<int>(ECFIF_retornado, ECFIF_retornado + 3), ElementsAre(1, 0, 1));
  const std::string a = com_estado([](simecf::Estado &e) { return e.registros["cheque"]; });
  EXPECT_EQ(a.substr(0, 16), "001000000012345 ");
  EXPECT_EQ(a.substr(16, 8), "MSG1MSG3");
  // The six-character date's two-digit year 96 is written with 19 before it, while the next call
  // shows an eight-character date passed through unchanged.
  EXPECT_EQ(a.substr(136), "210121996") << "a year beginning with 9 is of the 1900s";
  // The currency text at offset 110 is the default singular word, padded to eight characters.
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.registros["textos_cheque"]; }).substr(110, 8), "REAL    ");
  com_estado([](simecf::Estado &e) { e.sensores.documento_inserido = 1; });
  ASSERT_EQ(ECFSW_chq_imprime("FULANO", "SAO PAULO", "10122026", "1", "12345", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.registros["cheque"]; }).substr(136), "210122026")
      << "eight characters go as given";
}

TEST_F(Sweda, LaysTheChequeOutOnOldFirmware) {
  // Removing SWTABCHQ.CFG makes the driver use its built-in layout. The amount 123456 is then
  // printed as "(1.234,56)" and the month in words.
  std::remove("SWTABCHQ.CFG");
  pronto("0.3", 'C');
  com_estado([](simecf::Estado &e) { e.sensores.documento_inserido = 1; });
  ASSERT_EQ(ECFSW_chq_imprime("FULANO", "SAO PAULO", "101226", "1", "123456", "MSG1", nullptr, nullptr), 0);
  EXPECT_THAT(std::vector<int>(ECFIF_retornado, ECFIF_retornado + 3), ElementsAre(1, 0, 0));
  const std::string linhas = com_estado([](simecf::Estado &e) { return e.registros["cheque"]; });
  EXPECT_THAT(linhas, HasSubstr("(1.234,56)\n"));
  EXPECT_THAT(linhas, HasSubstr("FULANO"));
  EXPECT_THAT(linhas, HasSubstr("SAO PAULO"));
  EXPECT_THAT(linhas, HasSubstr("DEZEMBRO"));
  EXPECT_THAT(linhas, HasSubstr("MSG1"));
}

// Line by line on 0.2 and 0.3, the paper advanced between the lines as each firmware takes it ("0 " and the count
// on 0.2, "9" and the count on 0.3): without a layout file the amount lands on line 1, the amount in words on lines
// 3 and 4, the payee on 5, the city and date on 7, the extra texts on 10, 11 and 12.
class ChequeEmLinhas : public Sweda, public ::testing::WithParamInterface<const char *> {};

TEST_P(ChequeEmLinhas, AdvancesThePaperAsTheFirmwareTakesIt) {
  std::remove("SWTABCHQ.CFG");
  pronto(GetParam(), 'C');
  com_estado([](simecf::Estado &e) { e.sensores.documento_inserido = 1; });
  ASSERT_EQ(ECFSW_chq_imprime("FULANO", "SAO PAULO", "101226", "1", "123456", "MSG1", "MSG2", "MSG3"), 0);
  EXPECT_THAT(std::vector<int>(ECFIF_retornado, ECFIF_retornado + 3), ElementsAre(1, 1, 1));
  std::vector<std::string> linhas;
  std::istringstream folha(com_estado([](simecf::Estado &e) { return e.registros["cheque"]; }));
  for (std::string l; std::getline(folha, l);) linhas.push_back(l);
  ASSERT_EQ(linhas.size(), 13u);
  EXPECT_THAT(linhas[1], ::testing::EndsWith("(1.234,56)"));
  EXPECT_THAT(linhas[3], ::testing::ContainsRegex("[A-Za-z]"));
  EXPECT_THAT(linhas[4], ::testing::EndsWith("*"));
  EXPECT_THAT(linhas[5], HasSubstr("FULANO"));
  EXPECT_THAT(linhas[7], HasSubstr("SAO PAULO"));
  EXPECT_THAT(linhas[7], HasSubstr("DEZEMBRO"));
  EXPECT_THAT(linhas[10], HasSubstr("MSG1"));
  EXPECT_THAT(linhas[11], HasSubstr("MSG2"));
  EXPECT_THAT(linhas[12], HasSubstr("MSG3"));
  for (size_t vazia : {0u, 2u, 6u, 8u, 9u}) EXPECT_EQ(linhas[vazia], "") << vazia;
  const std::string avanco = std::string(GetParam()) == "0.2" ? "24(0 2)" : "24(92)";
  EXPECT_THAT(sim().diario(), ::testing::Contains(::testing::StartsWith(avanco)));
}

INSTANTIATE_TEST_SUITE_P(Firmwares, ChequeEmLinhas, ::testing::Values("0.2", "0.3"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                           // Test names may hold only letters, digits and underscores, so the
                           // dotted family names are mapped to Firmware02 and Firmware03.
                           return std::string(i.param) == "0.2" ? "Firmware02" : "Firmware03";
                         });

TEST_F(Sweda, ReadsTheCmc7Line) {
  pronto("1.15", 'J');
  char linha[64];
  // On model 'J' the CMC-7 read is refused with 69, and a null buffer gives 2.
  EXPECT_EQ(ECFIF_le_cmc7(linha, sizeof linha), 69);
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 64), 2);
  pronto("1.15", 'K');
  com_estado([](simecf::Estado &e) { e.sensores.documento_inserido = 1; });
  // With 'K' and a document inserted, the line comes back NUL-ended and 34 characters long.
  ASSERT_EQ(ECFIF_le_cmc7(linha, sizeof linha), 0);
  EXPECT_STREQ(linha, "<23712345<0180001234>123456789012:");
  com_estado([](simecf::Estado &e) { e.sensores.documento_inserido = 1; });
  sim().limpa_registros();
  // A 34-byte buffer therefore leaves no room for the NUL, so the read fails with 2. The diary
  // still shows command 25 releasing the cheque.
  EXPECT_EQ(ECFIF_le_cmc7(linha, 34), 2);
  EXPECT_THAT(comandos(), ::testing::Contains("25")) << "the cheque released";
}

}  // namespace
}  // namespace swedasertest
