// Tests of the VALOR4M texts, its editing and its conversions to and from VALOR.
#include "pvvalue4.h"

#include "pvtest_valor.h"

#include <gtest/gtest.h>

#include <string>

using pvtest::grava;
using pvtest::unidades;

namespace {

// Every test leaves the stored decimals of both types as it found them.
class Texto4 : public ::testing::Test {
protected:
    // Saves both stored-decimal counts, which some tests change. TearDown writes them back and
    // calls Zformdef(nullptr), so a record installed by a test does not leak into the next one.
    void SetUp() override {
        fixo4_ = VALOR4M_fixo;
        fixo_ = _VALOR_fixo;
    }
    void TearDown() override {
        VALOR4M_fixo = fixo4_;
        _VALOR_fixo = fixo_;
        Zformdef(nullptr);
    }

private:
    int fixo4_ = 0;
    int fixo_ = 0;
};

// retorno is what VALOR4M_atov returns from VALOR4M_se_zero: 1, -1 or 0 as the read amount is
// positive, negative or zero. esperado is in units of 1/10000, the four stored decimals the cases
// assume.
struct CasoAtov {
    const char *texto;
    int64_t esperado;
    int retorno;
};

// Decimals past four are cut toward zero ("-12.34567" gives -123456). Reading stops at a second
// point ("1.2.3" gives 12000). A text without digits reads as 0 and returns 0, and "-0" is zero
// with return 0.
TEST_F(Texto4, AtovParsesUpToFourDecimals) {
    const CasoAtov casos[] = {
        {"1.5", 15000, 1},         {"-12.34567", -123456, -1}, {"7", 70000, 1},     {".5", 5000, 1},
        {"  +0.0001", 1, 1},       {"1.2.3", 12000, 1},        {"abc", 0, 0},       {"-0", 0, 0},
        {"12345678901.2345", 123456789012345, 1},
    };
    for (const auto &c : casos) {
        VALOR4M v;
        EXPECT_EQ(VALOR4M_atov(v, c.texto), c.retorno) << c.texto;
        EXPECT_EQ(unidades(v), c.esperado) << c.texto;
    }
}

struct CasoVtoa {
    int64_t unidades;
    int casas;
    const char *esperado;
};

// With 15000 and 2 decimals, u is divided by 10 twice to 150, and its digits print as "1" "."
// "50". Decimals past the stored four are padded with zeros. For -5 with 2 decimals, u reaches 0
// and the sign stays: "-0.00". Zero or negative decimals still write the point.
TEST_F(Texto4, VtoaWritesTheWantedDecimals) {
    const CasoVtoa casos[] = {
        {15000, 4, "1.5000"}, {15000, 2, "1.50"},   {15000, 0, "1."},    {15000, 6, "1.500000"},
        {-5, 4, "-0.0005"},   {-5, 2, "-0.00"},     {0, 4, "0.0000"},    {12345, -2, "1."},
        {-140737488355328, 4, "-14073748835.5328"},
    };
    for (const auto &c : casos) {
        VALOR4M v;
        grava(v, c.unidades);
        char out[64];
        VALOR4M_vtoa(v, out, c.casas);
        EXPECT_STREQ(out, c.esperado) << c.unidades << " " << c.casas;
    }
}

// Text to value to text gives the text back when it carries all four decimals.
TEST_F(Texto4, RoundTripsTextToValueToText) {
    // The last two texts are -2^47 and 2^47-1 units at four decimals; they come back unchanged.
    for (const char *texto : {"0.0000", "1.5000", "-0.0001", "12345678901.2345", "-14073748835.5328",
                              "14073748835.5327"}) {
        VALOR4M v;
        VALOR4M_atov(v, texto);
        char out[64];
        VALOR4M_vtoa(v, out, 4);
        EXPECT_STREQ(out, texto);
    }
}

// The expected -1234 shows that reading stops at the point and no decimals are applied.
TEST_F(Texto4, AtobReadsRawUnits) {
    VALOR4M v;
    VALOR4M_atob(v, " -1234.5");
    EXPECT_EQ(unidades(v), -1234);
}

struct CasoBtoa {
    int64_t unidades;
    int largura;
    std::string esperado;
};

// Width counts the sign, so -7 at width 1 gives "-" alone. Digits above the width are dropped: 123
// at width 2 gives "23". Widths past 20 get leading zeros first; for -7 at 25, the sign leaves 24,
// four zeros bring that to 20, and the 20 digits end in 7.
TEST_F(Texto4, BtoaWritesExactlyTheWidth) {
    const CasoBtoa casos[] = {
        {-42, 5, "-0042"}, {-42, 0, ""},  {42, -3, ""}, {7, 22, std::string(21, '0') + "7"}, {123, 2, "23"},
        {-7, 1, "-"},      {-7, 25, "-" + std::string(23, '0') + "7"},
    };
    for (const auto &c : casos) {
        VALOR4M v;
        grava(v, c.unidades);
        char out[64];
        VALOR4M_btoa(v, out, c.largura);
        EXPECT_EQ(out, c.esperado) << c.unidades << " " << c.largura;
    }
}

// The default record gives ',' decimals, '.' thousands and '*' protection. The changed record puts
// the sign after the number, as both '-' and '+', and shows "$" in front.
TEST_F(Texto4, EditsByTheActiveRecord) {
    VALOR4M v;
    VALOR4M_atov(v, "1.5");
    char out[PVVALUE4_TEXTO_EDITA(4) + 8];
    EXPECT_STREQ(VALOR4M_edita(out, v), "1,5000");
    EXPECT_STREQ(VALOR4M_edit_casas(out, v, 2), "1,50");
    VALOR4M_atov(v, "-1234567.891");
    EXPECT_STREQ(VALOR4M_edita(out, v), "-1.234.567,8910");
    EXPECT_STREQ(VALOR4M_form_prot(out, "1234.5"), "*1.234,5");

    ZFORMDEF outro = *Zformdef(nullptr);
    outro.sep_decimal = '.';
    outro.sep_milhar = ',';
    outro.pos_sinal = 1;
    outro.mostra_moeda = 1;
    outro.moeda = "$";
    Zformdef(&outro);
    EXPECT_STREQ(VALOR4M_edit_casas(out, v, 2), "$1,234,567.89-");
    EXPECT_STREQ(VALOR4M_formata(out, "+12.5"), "$12.5+");
}

// Four stored decimals become VALOR's two by cutting toward zero on both signs, so -99 gives 0,
// not -1.
TEST_F(Texto4, ConvertsToValorCuttingExtraDecimals) {
    const struct {
        int64_t valor4m, valor;
    } casos[] = {{12345, 123}, {-12345, -123}, {99, 0}, {-99, 0}, {1, 0}, {140737488355327, 1407374883553}};
    for (const auto &c : casos) {
        VALOR4M v;
        grava(v, c.valor4m);
        VALOR m;
        VALOR4M_para_VALORM(m, v);
        EXPECT_EQ(unidades(m), c.valor) << c.valor4m;
    }
}

// Going the other way adds two zeros, so -1 becomes -100.
TEST_F(Texto4, ConvertsFromValor) {
    const struct {
        int64_t valor, valor4m;
    } casos[] = {{123, 12300}, {-123, -12300}, {0, 0}, {-1, -100}};
    for (const auto &c : casos) {
        VALOR m;
        grava(m, c.valor);
        VALOR4M v;
        VALOR4M_de_VALORM(v, m);
        EXPECT_EQ(unidades(v), c.valor4m) << c.valor;
    }
}

// The conversions give what writing the amount with the other type's decimals and reading it back gives,
// whatever the two types store.
TEST_F(Texto4, ConversionsMatchTheirTextRoute) {
    // For each pair of stored-decimal counts, sample x is written with VALOR's decimals and read
    // back by _VALOR_atov, and the result is compared with VALOR4M_para_VALORM. For example, fixo
    // 2, fixo4 6 and x 12345: "0.01" reads as 1, and dividing 12345 by 10 four times also gives 1.
    // The same buffer is then read as a VALOR for the reverse route.
    const int64_t amostras[] = {0, 1, -1, 12345, -98765, 999999999, -140737488355328, 140737488355327, 7000};
    for (int fixo : {0, 2, 3}) {
        for (int fixo4 : {1, 4, 6}) {
            _VALOR_fixo = fixo;
            VALOR4M_fixo = fixo4;
            for (const int64_t x : amostras) {
                VALOR4M v;
                grava(v, x);
                char texto[64];
                VALOR4M_vtoa(v, texto, _VALOR_fixo);
                VALOR pela_texto, direto;
                _VALOR_atov(pela_texto, texto);
                VALOR4M_para_VALORM(direto, v);
                EXPECT_EQ(unidades(direto), unidades(pela_texto)) << x << " " << fixo << " " << fixo4;

                _VALOR_vtoa(v, texto, VALOR4M_fixo);
                VALOR4M de_texto, de_valor;
                VALOR4M_atov(de_texto, texto);
                VALOR4M_de_VALORM(de_valor, v);
                EXPECT_EQ(unidades(de_valor), unidades(de_texto)) << x << " " << fixo << " " << fixo4;
            }
        }
    }
}

// With two stored decimals, "1.239" keeps only two: 123 units. edita also uses those two decimals.
TEST_F(Texto4, ParsesWithChangedStoredDecimals) {
    VALOR4M_fixo = 2;
    VALOR4M v;
    VALOR4M_atov(v, "1.239");
    EXPECT_EQ(unidades(v), 123);
    char out[32];
    EXPECT_STREQ(VALOR4M_edita(out, v), "1,23");
}

// Defined in the C test file, which is compiled as C against the same header.
extern "C" int pvvalue4_c_chamadas(char *editado);

// 1.2345 is edited with its four decimals, and it converts to VALOR as 123 units after the cut to
// two decimals.
TEST_F(Texto4, CHeaderCompilesAsC) {
    char editado[PVVALUE4_TEXTO_EDITA(4)];
    EXPECT_EQ(pvvalue4_c_chamadas(editado), 123);
    EXPECT_STREQ(editado, "1,2345");
}

}  // namespace
