// Tests of the edits of doubles: mask text, the ten buffers, protected amounts and cutting to decimals.
#include "pvformat.h"

#include "registro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace {

// Each case is a value, the float decimals to set in the record and the edit expected.
struct CasoEdicao {
    double v;
    int casas;
    const char *esperado;
};

// The test edits a copy of the default record, so changing casas_float for each case leaves the
// default record as it was, and RegistroAtivo makes the default active again at the end. With 0
// decimals the value is rounded, so 0.7 becomes "1,".
TEST(Zedmasc, EditsWithTheRecordsFloatDecimals) {
    ZFORMDEF registro = *Zformdef(nullptr);
    RegistroAtivo ativo(&registro);
    const CasoEdicao casos[] = {
        {1234.5, 2, "1.234,50"},
        {1234.0, 0, "1.234,"},
        {-1234567.891, 2, "-1.234.567,89"},
        {0.0, 2, "0,00"},
        {0.4, 0, "0,"},  // the fixed form already ends in its point
        {0.7, 0, "1,"},
        {1234.5678, 4, "1.234,5678"},
    };
    for (const auto &c : casos) {
        registro.casas_float = static_cast<uint8_t>(c.casas);
        EXPECT_STREQ(_Zedmasc(&c.v), c.esperado) << c.v << " " << c.casas;
    }
}

// This record has three decimals, the sign after the number and " CHF" after it, so -1234.5 gives
// "1'234.500- CHF". _edmasc ignores all of this and writes the plain fixed text with "." and a
// leading sign.
TEST(Zedmasc, EditsWithAnotherRecord) {
    ZFORMDEF proprio = registro_suico();
    RegistroAtivo ativo(&proprio);
    const double v = -1234.5;
    EXPECT_STREQ(_Zedmasc(&v), "1'234.500- CHF");
    EXPECT_STREQ(_Zedprot(&v), "#1'234.500- CHF");
    char texto[PVFORMAT_TEXTO_EDMASC];
    EXPECT_STREQ(_edmasc(texto, &v), "-1234.500");
}

// Each of the ten editors has its own buffer. The test keeps all ten results and checks the
// pointers are distinct and that no later call overwrote an earlier result.
TEST(Zedmasc, TenBuffersStayAliveTogether) {
    char *(*const editores[])(const double *) = {_Zedmasc,  _Zedmasc1, _Zedmasc2, _Zedmasc3, _Zedmasc4,
                                                 _Zedmasc5, _Zedmasc6, _Zedmasc7, _Zedmasc8, _Zedmasc9};
    char *resultados[10];
    for (int i = 0; i < 10; ++i) {
        const double v = i;
        resultados[i] = editores[i](&v);
    }
    std::set<char *> distintos(resultados, resultados + 10);
    EXPECT_EQ(distintos.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(resultados[i], std::to_string(i) + ",00");
}

// The fixed text of 1e200 has over two hundred digits. The edit is cut to PVFORMAT_TEXTO_ZED - 1
// characters, and it starts with "100.000.", which shows the separators were put in before the
// cut.
TEST(Zedmasc, ALongEditIsCutToTheBuffer) {
    const double enorme = 1e200;
    const std::string texto = _Zedmasc(&enorme);
    EXPECT_EQ(texto.size(), static_cast<size_t>(PVFORMAT_TEXTO_ZED - 1));
    EXPECT_EQ(texto.substr(0, 8), "100.000.");
}

// With pos_moeda 0 the currency comes first, so the cut edit is made up only of the currency text.
// With pos_moeda 1 the currency follows "*12,50", which is six characters, so PVFORMAT_TEXTO_ZED -
// 7 of the Ms remain.
TEST(Zedmasc, ALongCurrencyTextIsCutToo) {
    const std::string moeda(2000, 'M');
    ZFORMDEF registro = *Zformdef(nullptr);
    registro.mostra_moeda = 1;
    registro.moeda = moeda.c_str();
    RegistroAtivo ativo(&registro);
    const double v = 12.5;
    EXPECT_EQ(std::string(_Zedmasc(&v)), std::string(PVFORMAT_TEXTO_ZED - 1, 'M'));
    registro.pos_moeda = 1;
    EXPECT_EQ(std::string(_Zedprot(&v)), "*12,50" + std::string(PVFORMAT_TEXTO_ZED - 7, 'M'));
}

// With 0 decimals, infinity and NaN are edited as their plain text, with no thousands separator
// and no point.
TEST(Zedmasc, InfinityAndNanGetNoSeparator) {
    ZFORMDEF registro = *Zformdef(nullptr);
    registro.casas_float = 0;
    RegistroAtivo ativo(&registro);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_STREQ(_Zedmasc(&inf), "inf");
    EXPECT_STREQ(_Zedmasc(&nan), "nan");
}

TEST(Zedprot, ProtectsWithTheDefaultRecord) {
    const double v = 1234.5;
    EXPECT_STREQ(_Zedprot(&v), "*1.234,50");
}

// Two decimals come from the default record, so 1234.567 rounds to "1234.57". The point is "."
// rather than the record's ",".
TEST(Edmasc, WritesThePlainFixedText) {
    char texto[PVFORMAT_TEXTO_EDMASC];
    const double v = 1234.567;
    EXPECT_STREQ(_edmasc(texto, &v), "1234.57");
}

// Each case is a value, the decimals to cut to and the value expected.
struct CasoCorte {
    double v;
    int casas;
    double esperado;
};

TEST(Ztrunca, CutsToTheDecimalsThroughTheText) {
    const CasoCorte casos[] = {
        {2.679, 2, 2.67},
        {-2.679, 2, -2.67},
        {2.67, 2, 2.67},  // 2.67 is held as 2.66999...; the three extra decimals keep it
        {2.6799996, 2, 2.68},
        {1234.9, 0, 1234.0},
        {0.0, 2, 0.0},
        {2.679, -1, 2.0},
    };
    for (const auto &c : casos) {
        double v = c.v;
        Ztrunca_c(&v, c.casas);
        EXPECT_EQ(v, c.esperado) << c.v << " " << c.casas;
    }
}

// _Ztrunca takes its decimals from the active record, here 3, so 1.23456 becomes 1.234. Infinity
// passes through unchanged.
TEST(Ztrunca, UsesTheRecordsDecimalsAndLeavesInfinityAlone) {
    ZFORMDEF proprio = registro_suico();
    RegistroAtivo ativo(&proprio);
    double v = 1.23456;
    _Ztrunca(&v);
    EXPECT_EQ(v, 1.234);
    double inf = std::numeric_limits<double>::infinity();
    _Ztrunca(&inf);
    EXPECT_TRUE(std::isinf(inf));
}

}  // namespace
