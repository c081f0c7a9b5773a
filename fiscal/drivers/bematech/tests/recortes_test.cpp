// The slicing of the printer's long answers, on answers the simulated printer never gives: short ones, odd
// rate counts and kinds, registration numbers and codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "recortes.h"
#include "registro_rz.h"

namespace bema {
namespace recortes {
namespace {

// One zero-initialized driver, kept static so the returned reference stays valid; the fillers
// below take it as their first argument.
const fpcomum::Driver &registro_sem_log() {
  static const fpcomum::Driver d = {};
  return d;
}

// Each test gets a fresh record whose slots all hold the mark, so confere can tell written slots
// from untouched ones.
class Registro : public ::testing::Test {
 protected:
  bematest::RegistroRz rz_;
};

// Each case names the answer, the field index i (counted from 0 by commas), a width w, a skip s,
// the limit max and the expected text.
TEST(CampoRz, CortaPorVirgulaSaltoELargura) {
  struct Caso {
    const char *resposta;
    int i, w, s, max;
    const char *esperado;
  };
  // "00,123456,78" with i=1, w=4 gives "1234", and with s=2 gives "3456". A field past the last
  // comma (i=3) comes back as "0", and so does field 2 under max=2, where only "00" is expected to
  // count. An empty trailing field, or a skip past the field's end, gives "" instead.
  const Caso casos[] = {
      {"00,123456,78", 1, 4, 0, 16, "1234"},  {"00,123456,78", 1, 14, 2, 16, "3456"},
      {"00,123456,78", 2, 14, 0, 16, "78"},   {"00,123456,78", 3, 14, 0, 16, "0"},
      {"00,123456,78", 2, 14, 0, 2, "0"},     {"00,12,", 2, 14, 0, 16, ""},
      {"00,12", 1, 14, 9, 16, ""},            {"", 0, 4, 0, 16, ""},
  };
  for (const Caso &c : casos) {
    // The answer and index are streamed so a failing row names itself.
    EXPECT_EQ(campo_rz(c.resposta, c.i, c.w, c.s, c.max), c.esperado) << c.resposta << " " << c.i;
  }
}

TEST_F(Registro, LayoutAntigoComTresAliquotasTiraOsFixosDepoisDelas) {
  // Rates 1800, 1200, 0500, then their totals, then I, N and F.
  auto d14 = [](int v) {
    char t[16];
    std::snprintf(t, sizeof t, "%014d", v);
    return std::string(t);
  };
  // Field 1 is the grand total 5000. Field 4 packs the three four-digit rates. Field 5 packs six
  // 14-digit amounts, and positions 0 to 2 of it are the rate totals.
  const std::string resposta = "00,000000000000005000," + d14(10) + "," + d14(20) + ",180012000500," + d14(1000) +
                               d14(200) + d14(300) + d14(400) + d14(500) + d14(6) +
                               ",0001,0001,000001,000001,000123,0,03,311225," + d14(7) + ",0";
  preenche_rz_antiga(registro_sem_log(), resposta.c_str(), rz_.slots);
  // Slot 5 is the grand total less every other amount read, and "311225" becomes 31122025. With
  // only three rates, the fourth rate slot 63 and its total slot 43 stay marked.
  rz_.confere({{60, 1800}, {61, 1200}, {62, 500}, {40, 1000}, {41, 200}, {42, 300},
               {14, 400},  // position 3 of field 5
               {15, 500}, {13, 6}, {1, 123}, {0, 31122025}, {7, 7},
               {5, 5000 - 10 - 20 - 1000 - 200 - 300 - 400 - 500 - 6 - 7}},
              {63, 43, 2});
}

TEST_F(Registro, LayoutMfdCurtoDaZeroNosCamposQueFaltam) {
  // Fields 1 to 3 land in slots 3, 2 and 1. Every slot whose field is missing gets 0 rather than
  // keeping the mark, while slots 19, 56 and 80, which this layout never fills, stay marked.
  preenche_rz_mfd(registro_sem_log(), "00,0002,0003,000004", rz_.slots);
  rz_.confere({{3, 2}, {2, 3}, {1, 4}, {0, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {18, 0}, {40, 0}, {55, 0}, {60, 0},
               {75, 0}},
              {19, 56, 80});
}

TEST_F(Registro, LayoutCv0909PoeCadaTipoEmSuaTabela) {
  // Slot 5 starts at 100, and the filler subtracts from that value.
  std::memset(rz_.slots[5], 0, sizeof(BIN8));
  rz_.slots[5][0] = 100;  // the grand total the caller read
  const std::string resposta =
      "0012|31122025|235959|0002|000000100|000000120|000000005|000000000000000030|"
      "000000000000000001|000000000000000002|000000000000000003|000000000000000004|000000000000000005|"
      "000000000000000006|000000010|04|T01,1800,000000000000000011,S02,0500,000000000000000022,"
      "F1,0000,000000000000000033,T03,1200,000000000000000044|0|0";
  // Each rate entry goes by its kind letter and number: T01 goes to 60/40, T03 to 62/42 and S02 to
  // 101/81. F1 lands nowhere, and the numbers not given leave 61/41, 100/80 and 102/82 marked.
  // Slot 5 is 100 - 30 = 70.
  preenche_rz_cv0909(registro_sem_log(), resposta.c_str(), rz_.slots);
  rz_.confere({{2, 12}, {0, 31122025}, {3, 2}, {19, 100}, {1, 120},
               {5, 70},  // only the day's gross sales
               {11, 1}, {7, 2}, {9, 3}, {12, 4}, {8, 5}, {10, 6}, {60, 1800}, {40, 11}, {101, 500}, {81, 22},
               {62, 1200}, {42, 44}},
              {61, 41, 100, 80, 102, 82, 63, 6});
}

TEST(Textos, SeparadoresSaemSoOsQuatro) {
  // Only '.', '/', '-' and space are dropped. The second case expects the bound to count input
  // characters: "12.345.678" is ten characters and leaves 8 digits.
  EXPECT_EQ(sem_separadores("1.2/3-4 5", 20), "12345");
  EXPECT_EQ(sem_separadores("12.345.678/0001-90", 10), "12345678");
  EXPECT_EQ(sem_separadores("AB_C", 20), "AB_C");
}

TEST(Textos, SegundaLinhaDoCabecalho) {
  // The offset just past the first line feed, capped at the column count; with no feed, the text's
  // length.
  EXPECT_EQ(inicio_segunda_linha("ABC\nDEF", 48), 4u);
  EXPECT_EQ(inicio_segunda_linha("ABCDEF\nG", 4), 4u) << "no line feed within the columns";
  EXPECT_EQ(inicio_segunda_linha("AB", 48), 2u);
}

TEST(Textos, PercentualUsado) {
  // The result is 10000 minus the percentage in hundredths. "87,50" gives 1250, "12" is taken as
  // 12.00 and gives 8800, 100 or more gives "0", and "" gives "10000".
  const std::pair<const char *, const char *> casos[] = {
      {"87,50", "1250"}, {"100,00", "0"}, {"100,01", "0"}, {"99999,99", "0"}, {"12", "8800"}, {"", "10000"}};
  for (const auto &c : casos) EXPECT_EQ(percentual_usado(c.first), c.second) << c.first;
}

TEST(Codigos, ModeloEFirmware) {
  // Index 16 gives "00" as index 0 does. The firmware code depends on both the model index and the
  // version text, so "010000" gives "02" under 4 but "00" under 13 and 0.
  EXPECT_STREQ(codigo_do_modelo(0), "00");
  EXPECT_STREQ(codigo_do_modelo(15), "12");
  EXPECT_STREQ(codigo_do_modelo(16), "00");
  EXPECT_STREQ(codigo_do_firmware(3, "0331"), "08");
  EXPECT_STREQ(codigo_do_firmware(4, "010000"), "02");
  EXPECT_STREQ(codigo_do_firmware(14, "010304"), "05");
  EXPECT_STREQ(codigo_do_firmware(13, "010000"), "00");
  EXPECT_STREQ(codigo_do_firmware(0, "010000"), "00");
}

}  // namespace
}  // namespace recortes
}  // namespace bema
