// Tests of text to double and of the exponent, fixed and general text forms.
#include "pvfloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// v starts at -99.0, so a text that left the result unwritten would not match any expected value.
double atof_dz(const char *texto) {
    double v = -99.0;
    _dz_atof(&v, texto);
    return v;
}

// Negative precision is sized as 0, matching _dz_ftoa. The buffer is filled with '#' rather than
// zeros, so the returned string ends only at the zero that _dz_ftoa writes.
std::string ftoa(double v, int precisao, int forma) {
    std::vector<char> out(PVFLOAT_TEXTO_FTOA(precisao > 0 ? precisao : 0), '#');
    _dz_ftoa(&v, out.data(), precisao, forma);
    return out.data();
}

struct CasoAtof {
    const char *texto;
    double esperado;
};

TEST(Atof, ParsesSignDigitsPointAndExponent) {
    // "1.2.3" stops at the second point and "2.5e" adds an exponent of 0. The 20-digit exponents
    // are clamped to 100000 while they are read. For "0e99999999" the accumulator stays 0, which
    // ends the scaling loop at once.
    const CasoAtof casos[] = {
        {" 12.5e-1", 1.25},
        {"-.5", -0.5},
        {"1.2.3", 1.2},
        {"+7", 7.0},
        {"\t\n42x", 42.0},
        {"1e3", 1000.0},
        {"1E+2", 100.0},
        {"2.5e", 2.5},
        {"", 0.0},
        {"abc", 0.0},
        {".", 0.0},
        {"0.000", 0.0},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"1e99999999999999999999", std::numeric_limits<double>::infinity()},
        {"1e-99999999999999999999", 0.0},
        {"0e99999999", 0.0},
    };
    for (const auto &c : casos) EXPECT_EQ(atof_dz(c.texto), c.esperado) << '"' << c.texto << '"';
}

TEST(Atof, MinusZeroKeepsItsSign) {
    // "-0" accumulates 0, and the sign bit is then flipped, giving -0.0; EXPECT_EQ alone cannot
    // see that sign.
    const double v = atof_dz("-0");
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(std::signbit(v));
}

// Accumulated in doubles the 19 digits would round at every step and end one unit above.
TEST(Atof, AccumulatesInTheExtendedFormat) {
    EXPECT_EQ(atof_dz("6249979066121302517"), 6249979066121302517.0);
    EXPECT_EQ(atof_dz("1234567890123456789"), 1234567890123456789.0);
}

TEST(Atof, LongTextsKeepTheirMagnitude) {
    const std::string muitos_uns(5000, '1');
    // Only 40 digits are accumulated. For ".111…" each of them lowers the exponent, giving 0.111….
    // For 5000 ones before the point the 4960 skipped digits each raise the exponent, and the
    // multiplications overflow to infinity.
    EXPECT_NEAR(atof_dz(("." + muitos_uns).c_str()), 0.1111111111111111, 1e-16);
    const double grande = atof_dz(muitos_uns.c_str());
    EXPECT_TRUE(std::isinf(grande));
    const std::string trezentos(300, '9');
    EXPECT_NEAR(atof_dz(trezentos.c_str()) / 1e300, 1.0, 1e-15);
    // Leading zeros keep the accumulator at 0 and are not counted as significant, so 5 is read at
    // exponent -401. Adding e400 gives -1, which yields 0.5.
    EXPECT_EQ(atof_dz(("0." + std::string(400, '0') + "5e400").c_str()), 0.5);
}

struct CasoFtoa {
    double v;
    int precisao;
    int forma;
    const char *esperado;
};

TEST(Ftoa, WritesTheThreeForms) {
    const CasoFtoa casos[] = {
        {3.14159, 2, PVFLOAT_FIXO, "3.14"},
        {9.999, 2, PVFLOAT_FIXO, "10.00"},
        {-0.004, 2, PVFLOAT_FIXO, "-0.00"},
        {0.0, 2, PVFLOAT_FIXO, "0.00"},
        {1234.0, 0, PVFLOAT_FIXO, "1234"},
        {1234.56, 2, PVFLOAT_FIXO, "1234.56"},
        {-1234.565, 1, PVFLOAT_FIXO, "-1234.6"},
        {0.05, 1, PVFLOAT_FIXO, "0.1"},
        {0.0123, 3, PVFLOAT_FIXO, "0.012"},
        {1e20, 2, PVFLOAT_FIXO, "100000000000000000000.00"},
        {1234.5, 2, PVFLOAT_EXPOENTE, "1.23e+03"},
        {0.00012, 2, PVFLOAT_EXPOENTE, "1.20e-04"},
        {1e120, 2, PVFLOAT_EXPOENTE, "1.00e+120"},
        {9.9999, 2, PVFLOAT_EXPOENTE, "1.00e+01"},
        {-5.0, 0, PVFLOAT_EXPOENTE, "-5e+00"},
        {0.0, 2, PVFLOAT_EXPOENTE, "0.00e+00"},
        {5e-324, 1, PVFLOAT_EXPOENTE, "4.9e-324"},
        {1.0, 2, 7, "1.00e+00"},
        {0.5, 3, PVFLOAT_GERAL, "0.500"},
        {123456.0, 3, PVFLOAT_GERAL, "1.23e+05"},
        {12.5, 3, PVFLOAT_GERAL, "12.5"},
        {0.00001234, 3, PVFLOAT_GERAL, "1.23e-05"},
        {0.0001234, 3, PVFLOAT_GERAL, "0.000123"},
        {1.0, -3, PVFLOAT_FIXO, "1"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ftoa(c.v, c.precisao, c.forma), c.esperado) << c.v << " " << c.precisao << " " << c.forma;
}

// Index 0 of the table holds 1.0, which would leave 0.006 at 0.00; a value rounded to no digit at all rounds
// at half of its first digit's unit.
TEST(Ftoa, RoundsAValueThatKeepsNoDigit) {
    EXPECT_EQ(ftoa(0.006, 2, PVFLOAT_FIXO), "0.01");
    EXPECT_EQ(ftoa(0.005, 2, PVFLOAT_FIXO), "0.01");
    EXPECT_EQ(ftoa(0.0049, 2, PVFLOAT_FIXO), "0.00");
    // -0.7 at 0 decimals keeps 0 digits, so 5 is added: 7 + 5 = 12 carries to "-1". For 0.4, 4 + 5
    // = 9 does not carry, and with e = -1 only "0." is written.
    EXPECT_EQ(ftoa(-0.7, 0, PVFLOAT_FIXO), "-1");
    EXPECT_EQ(ftoa(0.4, 0, PVFLOAT_FIXO), "0.");
}

TEST(Ftoa, DigitsPastTheSixteenthAreZeros) {
    // Only the first 16 digits come from the value; every later digit is written as '0'.
    EXPECT_EQ(ftoa(1.0 / 3.0, 20, PVFLOAT_FIXO), "0.33333333333333330000");
    EXPECT_EQ(ftoa(2.0 / 3.0, 18, PVFLOAT_EXPOENTE), "6.666666666666666000e-01");
}

TEST(Ftoa, FollowsAChangedRoundingTable) {
    const double antes = _dz_arredond[3];
    // The table is read at each call. For 2.999 at two decimals three digits are kept, so index 3
    // is the increment; with 0 there the digits are cut to 2.99. The table is process-wide, so it
    // is restored before the test ends.
    _dz_aponta_arredond()[3] = 0.0;
    EXPECT_EQ(ftoa(2.999, 2, PVFLOAT_FIXO), "2.99");
    _dz_arredond[3] = antes;
    EXPECT_EQ(ftoa(2.999, 2, PVFLOAT_FIXO), "3.00");
}

TEST(Ftoa, NamesValuesThatAreNotNumbers) {
    // The sign is written before "inf", but NaN gets no sign.
    EXPECT_EQ(ftoa(std::numeric_limits<double>::infinity(), 2, PVFLOAT_FIXO), "inf");
    EXPECT_EQ(ftoa(-std::numeric_limits<double>::infinity(), 2, PVFLOAT_EXPOENTE), "-inf");
    EXPECT_EQ(ftoa(std::numeric_limits<double>::quiet_NaN(), 2, PVFLOAT_GERAL), "nan");
}

TEST(Ftoa, LargestDoubleFitsTheDocumentedRoom) {
    const double maior = -std::numeric_limits<double>::max();
    const std::string texto = ftoa(maior, 5, PVFLOAT_FIXO);
    // 1 sign + 309 integer digits + the point + 5 decimals = 316 characters.
    EXPECT_EQ(texto.size(), 1u + 309u + 1u + 5u);
    EXPECT_LT(texto.size(), static_cast<size_t>(PVFLOAT_TEXTO_FTOA(5)));
    // Only 16 significant digits come from the value, so the 17th character of the number is
    // already a '0'.
    EXPECT_EQ(texto.substr(0, 18), "-17976931348623160");
}

struct CasoIdaVolta {
    const char *texto;
    int precisao;
    int forma;
};

// Text to value to text gives the text back when it is written in the same form.
TEST(RoundTrip, TextToValueToText) {
    const CasoIdaVolta casos[] = {
        {"0.00", 2, PVFLOAT_FIXO},
        {"1234.56", 2, PVFLOAT_FIXO},
        {"-0.01", 2, PVFLOAT_FIXO},
        {"99999999.99", 2, PVFLOAT_FIXO},
        {"0.0001", 4, PVFLOAT_FIXO},
        {"123456789012.345", 3, PVFLOAT_FIXO},
        {"1.25e-07", 2, PVFLOAT_EXPOENTE},
        {"-9.87654e+200", 5, PVFLOAT_EXPOENTE},
        {"0.125", 3, PVFLOAT_GERAL},
    };
    for (const auto &c : casos) {
        const double v = atof_dz(c.texto);
        EXPECT_EQ(ftoa(v, c.precisao, c.forma), c.texto);
    }
}

// pvfloat_c_chamadas is compiled as C in c_header_test.c, hence the C linkage.
extern "C" int pvfloat_c_chamadas(char *texto);

TEST(CHeader, CompilesAsCAndWorks) {
    char texto[PVFLOAT_TEXTO_FTOA(2)];
    // 1.5 × 2.0 = 3.0, written as "3.00", compares 0 with the table's 3.0.
    EXPECT_EQ(pvfloat_c_chamadas(texto), 0);
    EXPECT_STREQ(texto, "3.00");
}

}  // namespace
