// The Sweda driver's information codes and table readers against the simulated printer.
#include "swedaser_teste.h"

namespace swedasertest {
namespace {

using ::testing::HasSubstr;

// The buffer starts as "lixo", so a success must write its own answer, as code 0's empty text
// shows. A failure becomes "#" plus its result, letting the table below mix texts and result
// codes.
std::string info(int codigo, int modo = 0, int *resultado = nullptr) {
  char texto[128] = "lixo";
  const int r = ECFIF_le_info_modo(texto, codigo, modo);
  if (resultado != nullptr) *resultado = r;
  return r == 0 ? std::string(texto) : "#" + std::to_string(r);
}

TEST_F(Sweda, AnswersTheInformationCodesOn115) {
  pronto("1.15", 'J');
  // A tape memory a quarter full.
  com_estado([](simecf::Estado &e) {
    // The total is set to four times the bytes used, so code 49 answers 2500 in hundredths of a
    // per cent. An empty tape gets a total of 4 and a one-byte document, which is the same
    // quarter.
    size_t usado = 0;
    for (const simecf::Documento &d : e.fita) usado += d.texto.size();
    e.registros["mfd_total"] = std::to_string(4 * (usado > 0 ? usado : 1));
    if (usado == 0) e.fita.push_back(simecf::Documento{1, "101226", "093000", "X"});
  });
  const struct {
    int codigo;
    std::string resposta;
  } casos[] = {
      {0, ""},
      {22, "00000000000000"},
      {23, "#15"},
      {30, "0"},
      {31, "001"},
      {32, "SW031100000000012345"},
      {33, "SWEDA"},
      {34, "IF ST120"},
      {35, "1"},
      {36, "SW"},
      {37, "_"},
      {38, "IF ST120"},
      {39, " "},
      {40, "01.00.05    "},
      {41, "20070101090807"},
      {42, "01"},
      {43, " 12.345.678/0001-95   "},   // positions 6 to 27: the tax number starts at 7
      {47, "20251201093000"},
      {48, "0001"},
      {49, "2500"},
      {51, "001233"},
      {53, "0010"},
      {55, "0001"},
      {56, "000000"},
      {61, "38"},
      {62, "20"},
      {63, "02"},
      {64, "#15"},
      {70, "#15"},
      {71, "#15"},
  };
  // The stream shows the code of the case that failed.
  for (const auto &c : casos) EXPECT_EQ(info(c.codigo), c.resposta) << c.codigo;
  // The cache answers again without the printer; a fresh read asks it.
  sim().limpa_registros();
  EXPECT_EQ(info(32), "SW031100000000012345");
  EXPECT_TRUE(sim().diario().empty());
  EXPECT_EQ(info(32, 1), "SW031100000000012345");
  EXPECT_FALSE(sim().diario().empty());
  // With ECFSWAUX_incrementa_crz set, code 53 answers CRZ 41 plus one, 42. The global is cleared
  // right after so it does not reach later checks.
  ECFSWAUX_incrementa_crz = 1;
  com_estado([](simecf::Estado &e) { e.ecf.crz = 41; });
  EXPECT_EQ(info(53, 1), "42");
  ECFSWAUX_incrementa_crz = 0;
  // A null buffer is refused with 2.
  EXPECT_EQ(ECFIF_le_info_modo(nullptr, 31, 0), 2);
  char texto[32];
  // ECFIF_le_info answers code 36 with the same "SW" as the table above.
  EXPECT_EQ(ECFIF_le_info(texto, 36), 0);
  EXPECT_STREQ(texto, "SW");
}

// The tape memory's share in use is read afresh each time, and moves as documents are printed.
TEST_F(Sweda, ReadsTheTapeMemoryShareAsItFills) {
  pronto("1.15", 'J');
  com_estado([](simecf::Estado &e) {
    e.fita.clear();
    e.registros["mfd_total"] = "20000";
  });
  // 500 bytes of 20,000 is 2.5 per cent, which is 250 hundredths, hence "0250" after the empty
  // tape's "0000".
  EXPECT_EQ(info(49), "0000");
  com_estado([](simecf::Estado &e) { e.fita.push_back(simecf::Documento{1234, "101226", "093000", std::string(500, 'L')}); });
  EXPECT_EQ(info(49), "0250");
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  const int usado = com_estado([](simecf::Estado &e) {
    size_t n = 0;
    for (const simecf::Documento &d : e.fita) n += d.texto.size();
    return static_cast<int>(n);
  });
  ASSERT_GT(usado, 500) << "the X reading went to the tape memory";
  const std::string depois = info(49);
  ASSERT_EQ(depois.size(), 4u) << depois;
  // usado × 10000 / 20000 is usado / 2, and the tolerance of 1 covers the rounding of that
  // division.
  EXPECT_NEAR(std::stoi(depois), usado / 2, 1) << "hundredths of a per cent of 20,000 bytes";
}

// On 1.10, codes 22, 32 and 49 are refused with 15, and code 51 has four digits where 1.15 gives
// six.
TEST_F(Sweda, AnswersTheInformationCodesOn110) {
  pronto("1.10", 'E');
  EXPECT_EQ(info(22), "#15");
  EXPECT_EQ(info(32), "#15");
  EXPECT_EQ(info(35), "0");
  EXPECT_EQ(info(37), "7");
  EXPECT_EQ(info(34), "IF S-9000II");
  EXPECT_EQ(info(53), "0010");
  EXPECT_EQ(info(51), "1233");
  EXPECT_EQ(info(62), "13");
  EXPECT_EQ(info(63), "02");
  EXPECT_EQ(info(49), "#15");
  // With SWLOCAL_modo_vb set, code 22 answers twelve zeros where it was refused, and code 70
  // answers a 17-character text.
  SWLOCAL_modo_vb = 1;
  EXPECT_EQ(info(22), "000000000000");
  EXPECT_EQ(info(70).size(), 17u);
}

// ECFIF_le_cnf fills one byte and then a 16-character name from r+1, NUL-ended, hence 18 bytes.
// Index 7 is a slot of blanks, and 50 is refused with 19.
TEST_F(Sweda, ReadsNonFiscalTotalizersAndRates) {
  pronto("1.15", 'J');
  uint8_t r[18];
  ASSERT_EQ(ECFIF_le_cnf(1, r), 0);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(r + 1)), "Suprimento      ");
  ASSERT_EQ(ECFIF_le_cnf(7, r), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(r + 1)), std::string(16, ' '));
  EXPECT_EQ(ECFIF_le_cnf(50, r), 19);
  char a[10];
  // ECFSW_le_aliquota puts the NUL-ended code in the first four bytes and the rate from a+4.
  ASSERT_EQ(ECFSW_le_aliquota(1, a), 0);
  EXPECT_STREQ(a, "T02");
  EXPECT_STREQ(a + 4, "12.00");
  EXPECT_EQ(ECFSW_le_aliquota(15, a), 19);
  pronto("0.3", 'C');
  // On 0.3 the non-fiscal totalizers start at 10, so 9 is refused with 19.
  ASSERT_EQ(ECFIF_le_cnf(10, r), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(r + 1)), "Sangria         ");
  EXPECT_EQ(ECFIF_le_cnf(9, r), 19);
  ASSERT_EQ(ECFSW_le_aliquota(2, a), 0);
  EXPECT_STREQ(a, "S03");
  EXPECT_STREQ(a + 4, "05.00");
  EXPECT_EQ(ECFIF_sensores_ok(), 0);
}

}  // namespace
}  // namespace swedasertest
