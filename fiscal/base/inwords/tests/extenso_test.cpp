// Amounts in words: a table of amounts, bad input, the capacity cut and the currency words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pvinwords.h"

namespace {

// The buffer is prefilled with 'x', so a missing terminator would show up as trailing x's. A
// smaller capacity tests the cut.
std::string extenso(const char *digitos, int capacidade = 256) {
  char buffer[256];
  std::memset(buffer, 'x', sizeof buffer);
  return EXTENSO_escreve_valor(buffer, capacidade, digitos);
}

// The currency words are global and one test changes them, so they are reset both before and after
// each test.
class MoedaPadrao : public ::testing::Test {
 protected:
  void SetUp() override { EXTENSO_moeda("REAL", "REAIS"); }
  void TearDown() override { EXTENSO_moeda("REAL", "REAIS"); }
};

struct Caso {
  const char *digitos;
  const char *texto;
};

class Valores : public MoedaPadrao, public ::testing::WithParamInterface<Caso> {};

TEST_P(Valores, EscritosPorExtenso) {
  EXPECT_EQ(extenso(GetParam().digitos), GetParam().texto) << GetParam().digitos;
}

// Each test name is "digitos_" followed by the digits, which are always valid name characters.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Valores,
    ::testing::Values(Caso{"0", "()"}, Caso{"000", "()"}, Caso{"5", "(CINCO CENTAVOS)"},
                      Caso{"01", "(UM CENTAVO)"}, Caso{"99", "(NOVENTA E NOVE CENTAVOS)"},
                      Caso{"100", "(UM REAL)"}, Caso{"200", "(DOIS REAIS)"},
                      Caso{"101", "(UM REAL E UM CENTAVO)"}, Caso{"1115", "(ONZE REAIS E QUINZE CENTAVOS)"},
                      Caso{"1900", "(DEZENOVE REAIS)"}, Caso{"2100", "(VINTE E UM REAIS)"},
                      Caso{"10000", "(CEM REAIS)"}, Caso{"10100", "(CENTO E UM REAIS)"},
                      Caso{"12112", "(CENTO E VINTE E UM REAIS E DOZE CENTAVOS)"},
                      Caso{"99999", "(NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS)"},
                      Caso{"100000", "(UM MIL REAIS)"}, Caso{"150000", "(UM MIL, QUINHENTOS REAIS)"},
                      Caso{"10000100", "(CEM MIL, UM REAIS)"}, Caso{"100000000", "(UM MILHAO DE REAIS)"},
                      Caso{"200000000", "(DOIS MILHOES DE REAIS)"},
                      Caso{"100000100", "(UM MILHAO, UM REAIS)"},
                      Caso{"100100000", "(UM MILHAO, UM MIL REAIS)"},
                      Caso{"100000000000", "(UM BILHAO DE REAIS)"},
                      Caso{"1000000000000000000", "(DEZ QUATRILHOES DE REAIS)"},
                      Caso{"00000100", "(UM REAL)"}, Caso{"00000005", "(CINCO CENTAVOS)"}),
    [](const ::testing::TestParamInfo<Caso> &info) { return std::string("digitos_") + info.param.digitos; });

// 21 digits are refused while 20 are still taken. "1,00" and "-100" fail the digit check.
TEST_F(MoedaPadrao, TextoInvalidoDeixaOBufferVazio) {
  EXPECT_EQ(extenso(""), "");
  EXPECT_EQ(extenso(nullptr), "");
  EXPECT_EQ(extenso("123456789012345678901"), "") << "21 digits";
  EXPECT_EQ(extenso("1,00"), "");
  EXPECT_EQ(extenso("-100"), "");
  EXPECT_EQ(extenso("12345678901234567890"),
            "(CENTO E VINTE E TRES QUATRILHOES, QUATROCENTOS E CINQUENTA E SEIS TRILHOES, SETECENTOS E OITENTA E "
            "NOVE BILHOES, DOZE MILHOES, TREZENTOS E QUARENTA E CINCO MIL, SEISCENTOS E SETENTA E OITO REAIS E "
            "NOVENTA CENTAVOS)")
      << "20 digits are still taken";
}

// The capacity includes the terminator. "(UM REAL)" is 9 characters and needs 10; with 9 the ")"
// is lost, and with 1 only the terminator fits.
TEST_F(MoedaPadrao, CortaNaCapacidade) {
  EXPECT_EQ(extenso("100", 10), "(UM REAL)");
  EXPECT_EQ(extenso("100", 9), "(UM REAL");
  EXPECT_EQ(extenso("100", 4), "(UM");
  EXPECT_EQ(extenso("100", 1), "");
}

// With capacity 4 the terminator goes at index 3, so index 4 must still hold its 'x'.
TEST_F(MoedaPadrao, NaoEscreveAlemDaCapacidade) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXTENSO_escreve_valor(buffer, 4, "100");
  EXPECT_STREQ(buffer, "(UM");
  EXPECT_EQ(buffer[4], 'x');
}

TEST_F(MoedaPadrao, PalavrasDaMoedaTrocadas) {
  EXPECT_STREQ(EXTENSO_txt_moeda_sing, " REAL");
  EXPECT_STREQ(EXTENSO_txt_moeda_plur, " REAIS");
  EXTENSO_moeda("DOLAR", "DOLARES");
  EXPECT_EQ(extenso("100"), "(UM DOLAR)");
  EXPECT_EQ(extenso("250"), "(DOIS DOLARES E CINQUENTA CENTAVOS)");
  EXPECT_EQ(extenso("100000000"), "(UM MILHAO DE DOLARES)");
}

// The 26 letters are cut to 20 after the blank. A null plural leaves just the blank.
TEST_F(MoedaPadrao, MoedaCortadaEm20Caracteres) {
  EXTENSO_moeda("ABCDEFGHIJKLMNOPQRSTUVWXYZ", nullptr);
  EXPECT_STREQ(EXTENSO_txt_moeda_sing, " ABCDEFGHIJKLMNOPQRST");
  EXPECT_STREQ(EXTENSO_txt_moeda_plur, " ");
}

}  // namespace
