// Reading amounts, tax rates and tax codes back from the right end of a printed line.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "bcd.h"
#include "linha_impressa.h"

namespace {

using ktrcb::LinhaTributada;
using ktrcb::ValorLido;

// Rates of the tests: ICMS 18.00, 12.00, 7.00 and 2.50 in slots 0 to 3; ISS 5.00 and 2.00 in slots 10 and 11;
// slot 12 (an ISS slot items do not use) 3.00.
const uint8_t kAliquotas[28] = {0x18, 0x00, 0x12, 0x00, 0x07, 0x00, 0x02, 0x50, 0, 0, 0, 0, 0, 0,
                                0,    0,    0,    0,    0,    0,    0x05, 0x00, 0x02, 0x00, 0x03, 0x00, 0, 0};

std::string centavos(const uint8_t *valor) {
  char texto[17] = {};
  ktrcb::bcd_para_texto(texto, valor, 8);
  return texto;
}

// The text right-aligned in a line of n columns, followed by a blank, the code and the last column.
std::string linha(const std::string &texto, char codigo = 'F', char ultima = ' ', int n = 48) {
  const std::string fim = std::string(" ") + codigo + ultima;
  return std::string(static_cast<size_t>(n) - texto.size() - fim.size(), ' ') + texto + fim;
}

struct CasoValor {
  const char *texto;     // the end of the line, up to the amount
  int digitos;
  bool aceito;
  const char *centavos;  // 16 digits
  int tamanho;           // characters of the amount
};

class LinhaValores : public ::testing::TestWithParam<CasoValor> {};

TEST_P(LinhaValores, AmountsReadFromTheRightEnd) {
  const CasoValor &c = GetParam();
  const std::string t = c.texto;
  ValorLido v{};
  ASSERT_EQ(ktrcb::le_valor(t.c_str(), static_cast<int>(t.size()) - 1, c.digitos, v), c.aceito) << t;
  if (c.aceito) {
    EXPECT_EQ(centavos(v.valor), c.centavos) << t;
    EXPECT_EQ(v.inicio, static_cast<int>(t.size()) - c.tamanho) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaValores,
    ::testing::Values(
        CasoValor{"ARROZ 1.234,56", 11, true, "0000000000123456", 8},
        CasoValor{"ARROZ 1234,5", 11, true, "0000000000123450", 6},
        CasoValor{"ARROZ 12.50", 11, false, "", 0},            // '.' is no decimal separator
        CasoValor{"ARROZ 1,234", 11, false, "", 0},            // three decimals
        CasoValor{"ARROZ 7", 11, true, "0000000000000700", 1},  // whole units
        CasoValor{"ARROZ ,5", 11, true, "0000000000000050", 2},
        CasoValor{"ARROZ 12,", 11, true, "0000000000001200", 3},
        CasoValor{"ARROZ 1.234", 11, true, "0000000000123400", 5},
        CasoValor{"ARROZ 1.234.567,89", 11, true, "0000000123456789", 12},
        CasoValor{"ARROZ 1234.567,89", 11, true, "0000000123456789", 11},
        CasoValor{"ARROZ 1.23,45", 11, false, "", 0},          // two digits after the '.'
        CasoValor{"ARROZ 12.3456,00", 11, false, "", 0},       // four
        CasoValor{"ARROZ 1,23.4", 11, false, "", 0},           // a '.' right of the ','
        CasoValor{"ARROZ 1,2,3", 11, false, "", 0},            // two decimal separators
        CasoValor{"ARROZ 999999999,99", 11, true, "0000099999999999", 12},
        CasoValor{"ARROZ 1999999999,99", 11, false, "", 0},    // twelve digits
        CasoValor{"ARROZ 99999999999", 11, true, "0009999999999900", 11},
        CasoValor{"ARROZ", 11, false, "", 0},                  // no digit
        CasoValor{"ARROZ ,", 11, false, "", 0},
        CasoValor{"X12345678901234,56", 16, true, "1234567890123456", 17},
        CasoValor{"X99999999999999", 16, true, "9999999999999900", 14},
        CasoValor{"X999999999999999", 16, false, "", 0},       // 15 whole digits do not fit 16 in cents
        // At most 17 characters are read: the amount is what they hold.
        CasoValor{"1.234.567.890.123,45", 16, true, "0003456789012345", 17},
        CasoValor{"A9.999", 11, true, "0000000000999900", 5}),
    [](const ::testing::TestParamInfo<CasoValor> &i) { return std::to_string(i.index); });

struct CasoTributo {
  std::string linha;
  bool aceito;
  int totalizador;
};

class LinhaTributos : public ::testing::TestWithParam<CasoTributo> {};

TEST_P(LinhaTributos, TaxCodesAndRates) {
  const CasoTributo &c = GetParam();
  LinhaTributada l{};
  ASSERT_EQ(ktrcb::le_linha_tributada(c.linha.c_str(), static_cast<int>(c.linha.size()), kAliquotas, l), c.aceito)
      << c.linha;
  if (c.aceito) {
    EXPECT_EQ(l.totalizador, c.totalizador) << c.linha;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaTributos,
    ::testing::Values(CasoTributo{linha("ARROZ 10,00", 'F'), true, 12}, CasoTributo{linha("ARROZ 10,00", 'I'), true, 13},
                      CasoTributo{linha("ARROZ 10,00", 'N', '#'), true, 14},
                      CasoTributo{linha("ARROZ 10,00", ' '), true, ktrcb::kSemTributo},
                      CasoTributo{linha("ARROZ 10,00", 'X'), false, 0}, CasoTributo{linha("ARROZ 10,00", 'f'), false, 0},
                      CasoTributo{linha("ARROZ T18.00% 10,00", 'T'), true, 0},
                      CasoTributo{linha("ARROZ T12%    10,00", 'T'), true, 1},
                      CasoTributo{linha("ARROZ T7.0%10,00", 'T'), true, 2},
                      CasoTributo{linha("ARROZ T2.5% 10,00", 'T'), true, 3},
                      CasoTributo{linha("ARROZ T07.00% 10,00", 'T'), true, 2},
                      CasoTributo{linha("SERVICO S5.00% 10,00", 'S'), true, 10},
                      CasoTributo{linha("SERVICO S2% 10,00", 'S'), true, 11},
                      CasoTributo{linha("SERVICO S3.00% 10,00", 'S'), false, 0},  // slot 12: no item slot
                      CasoTributo{linha("ARROZ T5.00% 10,00", 'T'), false, 0},    // an ISS rate under T
                      CasoTributo{linha("ARROZ S18.00% 10,00", 'T'), false, 0},   // another letter
                      CasoTributo{linha("ARROZ T 18.00% 10,00", 'T'), false, 0},  // not directly after it
                      CasoTributo{linha("ARROZ T18.00 10,00", 'T'), false, 0},    // no '%'
                      CasoTributo{linha("ARROZ T0.00% 10,00", 'T'), false, 0},    // a zero rate
                      CasoTributo{linha("ARROZ T17.00% 10,00", 'T'), false, 0},   // in no slot
                      CasoTributo{linha("ARROZ T18.001% 10,00", 'T'), false, 0},  // three decimals
                      CasoTributo{linha("ARROZ T118% 10,00", 'T'), false, 0},     // three before the point
                      CasoTributo{linha("ARROZ T1,8% 10,00", 'T'), false, 0},
                      CasoTributo{linha("T18% 10,00", 'T', ' ', 13), true, 0},
                      CasoTributo{linha("18% 10,00", 'T', ' ', 12), false, 0},
                      CasoTributo{"  ARROZ 10,00F  ", false, 0},                  // column n - 3 not blank
                      CasoTributo{" F ", false, 0}),
    [](const ::testing::TestParamInfo<CasoTributo> &i) { return std::to_string(i.index); });

TEST(LinhaImpressa, ALineCheckedAgainstAnAmountEndsInThreeBlanks) {
  ValorLido v{};
  const std::string boa = linha("TOTAL 1.000,00", ' ');
  EXPECT_TRUE(ktrcb::le_linha_valor(boa.c_str(), 48, ktrcb::kDigitosTotal, v));
  EXPECT_EQ(centavos(v.valor), "0000000000100000");
  for (char codigo : {'F', '#'}) {
    const std::string ma = linha("TOTAL 1.000,00", codigo == '#' ? ' ' : codigo, codigo == '#' ? '#' : ' ');
    EXPECT_FALSE(ktrcb::le_linha_valor(ma.c_str(), 48, ktrcb::kDigitosTotal, v)) << ma;
  }
  EXPECT_FALSE(ktrcb::le_linha_valor("   ", 3, ktrcb::kDigitosTotal, v));
}

}  // namespace
