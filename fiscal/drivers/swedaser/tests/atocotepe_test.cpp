// The Sweda driver's Ato COTEPE records against the simulated printer, byte for byte.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "swedaser_teste.h"

namespace swedasertest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Reads a file into its lines. A missing file gives an empty vector. After each call to gera the
// file holds only that call's records.
std::vector<std::string> linhas(const char *nome) {
  std::ifstream f(nome);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

// This is the header every record carries after its three-letter type: the 20-character serial, a
// blank, the 8-character model and 12 blanks, 41 characters in all. With the type in front, the
// fields that follow start at offset 44.
const std::string kCabeca = std::string("SW031100000000012345") + " " + "IF ST120" + std::string(12, ' ');

class SwedaAto : public Sweda {
 protected:
  // Each test starts from a context made by ECFIF_atocotepe_inicia, and its size field must read
  // 307 before any record is generated.
  void SetUp() override {
    Sweda::SetUp();
    ASSERT_EQ(ECFIF_atocotepe_inicia(&contexto_, 0), 0);
    EXPECT_EQ(contexto_.tamanho, 307);
  }
  // termina must succeed and leave the buffer null, releasing what inicia took.
  void TearDown() override {
    EXPECT_EQ(ECFIF_atocotepe_termina(&contexto_), 0);
    EXPECT_EQ(contexto_.buffer, nullptr);
    Sweda::TearDown();
  }
  int gera(const char *tipo) { return ECFIF_atocotepe_gera(&contexto_, tipo, "ATO.TXT", 1); }
  ECFIF_ATOCOTEPE contexto_{};
};

// CRZ 9999 makes the next Z wrap to 1, so E11 shows "009999000001" at offset 44 and the E17 and
// E18 records carry 0001. COO 123 lands at offset 56.
TEST_F(SwedaAto, WritesTheRecords) {
  pronto("1.15", 'J');
  com_estado([](simecf::Estado &e) {
    e.ecf.crz = 9999;
    e.ecf.coo = 123;
  });
  ASSERT_EQ(gera("E06"), 0);
  EXPECT_THAT(linhas("ATO.TXT"), ElementsAre("E06" + kCabeca + "12345678000195" + std::string(14, ' ') + "0001"));
  ASSERT_EQ(gera("E07"), 0);
  EXPECT_THAT(linhas("ATO.TXT"), ElementsAre("E07" + kCabeca + "01.00.05  " + std::string(8, ' ')));
  ASSERT_EQ(gera("E10"), 0);
  EXPECT_THAT(linhas("ATO.TXT"), ElementsAre("E10" + kCabeca + "000000" + std::string(8, ' ') + "000000000000" +
                                             "12345678000195"));
  ASSERT_EQ(gera("E11"), 0);
  const auto e11 = linhas("ATO.TXT");
  ASSERT_EQ(e11.size(), 1u);
  EXPECT_EQ(e11[0].substr(0, 44), "E11" + kCabeca);
  EXPECT_EQ(e11[0].substr(44, 12), "009999000001");
  EXPECT_EQ(e11[0].substr(56, 6), "000123");
  EXPECT_EQ(e11[0].substr(e11[0].size() - 14), "20261210093000");
  ASSERT_EQ(gera("E17"), 0);
  EXPECT_THAT(linhas("ATO.TXT"),
              ElementsAre("E17" + kCabeca + "01000001Sangria        0000000000000",
                          "E17" + kCabeca + "01000001Suprimento     0000000000000"))
      << "the next Z after 9999 is 1";
  ASSERT_EQ(gera("E18"), 0);
  const auto e18 = linhas("ATO.TXT");
  ASSERT_EQ(e18.size(), 5u);
  EXPECT_EQ(e18[0], "E18" + kCabeca + "01000001Dinheiro       0000000000000");
  EXPECT_EQ(e18[4], "E18" + kCabeca + "01000001TROCO          0000000000000");
  // A type the driver does not generate returns 15 and leaves no file behind.
  EXPECT_EQ(gera("E05"), 15);
  EXPECT_FALSE(std::ifstream("ATO.TXT").good()) << "removed";
}

// Ten forms on 1.10 give ten lines plus the closing TROCO line, eleven in all.
TEST_F(SwedaAto, StopsAtTheFamilysForms) {
  pronto("1.10", 'E');
  com_estado([](simecf::Estado &e) {
    for (int i = 0; i < 10; ++i) std::snprintf(e.ecf.formas[i].nome, sizeof e.ecf.formas[i].nome, "FORMA %d", i);
    e.ecf.n_formas = 10;
  });
  ASSERT_EQ(gera("E18"), 0);
  const auto v = linhas("ATO.TXT");
  ASSERT_EQ(v.size(), 11u);
  EXPECT_THAT(v.back(), HasSubstr("TROCO"));
  pronto("0.3", 'C');
  ECFIF_ATOCOTEPE outro{};
  // A zero-filled context is taken as well: gera sets its size to 307 itself, and termina is still
  // called to release it.
  EXPECT_EQ(ECFIF_atocotepe_gera(&outro, "E17", "ATO.TXT", 0), 15) << "totalizers begin at 10 there";
  EXPECT_EQ(outro.tamanho, 307);
  ECFIF_atocotepe_termina(&outro);
}

}  // namespace
}  // namespace swedasertest
