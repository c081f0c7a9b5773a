// Tests of the money type: parsing, plain text, arithmetic, narrowing, cutting and rounding.
#include "pvvalue.h"

#include <gtest/gtest.h>

#include "pvtest_valor.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Checks the money type VALOR against the runtime's text parsing and writing, arithmetic,
// narrowing to 47 bits plus a sign, cutting and rounding; the shared helpers grava and unidades
// write and read a VALOR as a plain unit count. Two process-wide settings steer many of the calls:
// _VALOR_fixo, the decimals a unit count carries, and _VALOR_centavos, the decimals shown. The
// fixture saves and restores both, so a test that changes them does not leak into the next. Most
// tests are tables run in a loop, each case traced so a failure names its input.
constexpr int64_t kMaximo = (INT64_C(1) << 47) - 1;
// kMaximo is 2^47 - 1 = 140737488355327 units and kMinimo is -2^47; with two stored decimals they
// read 1407374883553.27 and -1407374883553.28, the limits used by the parsing and printing tables.
constexpr int64_t kMinimo = -(INT64_C(1) << 47);

using pvtest::grava;
using pvtest::unidades;

// Every test leaves the process-wide decimals as it found them.
class Money : public ::testing::Test {
protected:
    // The values are captured before the test body runs, so TearDown can put them back even after
    // a failed expectation.
    void SetUp() override {
        fixo_ = _VALOR_fixo;
        centavos_ = _VALOR_centavos;
    }
    void TearDown() override {
        _VALOR_fixo = fixo_;
        _VALOR_centavos = centavos_;
    }

private:
    int fixo_ = 0;
    int centavos_ = 0;
};

// This check depends on every other test's fixture restoring the globals; otherwise its result
// would depend on the order in which tests run.
TEST_F(Money, StartsWithTwoStoredAndTwoShownDecimals) {
    EXPECT_EQ(_VALOR_fixo, 2);
    EXPECT_EQ(_VALOR_centavos, 2);
}

// retorno is what _VALOR_atov is expected to return, which across the table is -1, 0 or 1
// following the sign of the parsed amount (0 for "-0.00" and for "").
struct CasoAtov {
    const char *texto;
    int64_t esperado;
    int retorno;
};

// Leading blanks and tabs are skipped and one sign is read, then reading stops at the first
// character that cannot continue the number: "1.2.3" gives 1.20, "12,50" stops at the comma giving
// 1200, and "- 5" stops after the sign giving 0.
TEST_F(Money, AtovParsesSignPointAndStoredDecimals) {
    const CasoAtov casos[] = {
        {"-12.345", -1234, -1},  // decimals beyond those stored are cut
        {"7", 700, 1},
        {".5", 50, 1},
        {"  +3.1", 310, 1},
        {"\t-7.05x", -705, -1},
        {"0", 0, 0},
        {"-0.00", 0, 0},
        {"1.2.3", 120, 1},
        {"12,50", 1200, 1},
        {"- 5", 0, 0},
        {"", 0, 0},
        {"1407374883553.27", kMaximo, 1},
        {"-1407374883553.28", kMinimo, -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string("\"") + c.texto + "\"");
        VALOR v;
        EXPECT_EQ(_VALOR_atov(v, c.texto), c.retorno);
        EXPECT_EQ(unidades(v), c.esperado);
    }
}

// With three stored decimals "1.2345" keeps 1.234, so 1234 units, and "-1" is scaled by 1000.
TEST_F(Money, AtovScalesByTheStoredDecimals) {
    _VALOR_fixo = 3;
    VALOR v;
    _VALOR_atov(v, "1.2345");
    EXPECT_EQ(unidades(v), 1234);
    _VALOR_atov(v, "-1");
    EXPECT_EQ(unidades(v), -1000);
}

// _VALOR_atob reads a whole unit count without scaling, so "12.5" stops at the point with 12 and a
// lone sign gives 0; the retorno field is not checked here.
TEST_F(Money, AtobReadsRawUnits) {
    const CasoAtov casos[] = {
        {"  -42", -42, 0}, {"+17", 17, 0}, {"12.5", 12, 0}, {"", 0, 0}, {"-", 0, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        VALOR v;
        _VALOR_atob(v, c.texto);
        EXPECT_EQ(unidades(v), c.esperado);
    }
}

struct CasoVtoa {
    int64_t unidades;
    int decimais;
    const char *esperado;
};

// The point is always written, even with zero decimals ("1."). Extra decimals are padded with
// zeros (123 at four gives "1.2300"), and missing ones are cut, not rounded (1234 at zero gives
// "12.", dropping .34).
TEST_F(Money, VtoaWritesPlainText) {
    const CasoVtoa casos[] = {
        {5, 2, "0.05"},
        {-5, 2, "-0.05"},
        {123, 4, "1.2300"},
        {123, 1, "1.2"},
        {123, 0, "1."},
        {1234, 0, "12."},
        {0, 2, "0.00"},
        {0, 0, "0."},
        {-100000, 2, "-1000.00"},
        {kMaximo, 2, "1407374883553.27"},
        {kMinimo, 2, "-1407374883553.28"},
        {123, -1, "1."},  // a negative count is taken as 0
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        VALOR v;
        grava(v, c.unidades);
        char out[64];
        _VALOR_vtoa(v, out, c.decimais);
        EXPECT_STREQ(out, c.esperado);
    }
}

// 1234 units with three stored decimals is 1.234; asking for two cuts it to "1.23", asking for
// five pads it to "1.23400".
TEST_F(Money, VtoaFollowsTheStoredDecimals) {
    _VALOR_fixo = 3;
    VALOR v;
    grava(v, 1234);
    char out[32];
    _VALOR_vtoa(v, out, 2);
    EXPECT_STREQ(out, "1.23");
    _VALOR_vtoa(v, out, 5);
    EXPECT_STREQ(out, "1.23400");
}

// Two written decimals match the two stored ones, so each value, both limits included, must come
// back exactly.
TEST_F(Money, VtoaAndAtovRoundTrip) {
    const int64_t valores[] = {0, 1, -1, 99, -100, 123456789, kMaximo, kMinimo};
    for (const int64_t x : valores) {
        SCOPED_TRACE(x);
        VALOR v, w;
        grava(v, x);
        char out[64];
        _VALOR_vtoa(v, out, 2);
        _VALOR_atov(w, out);
        EXPECT_EQ(unidades(w), x);
    }
}

// The raw unit count is written right-aligned in exactly largura characters with leading zeros;
// when it is wider, the high digits are lost and a minus keeps the first place, so -42 in two
// gives "-2". The 'X' fill shows that the terminator lands right after the last character.
TEST_F(Money, BtoaWritesExactlyWidthCharacters) {
    const struct {
        int64_t unidades;
        int largura;
        const char *esperado;
    } casos[] = {
        {-42, 5, "-0042"},
        {-42, 2, "-2"},
        {-42, 1, "-"},
        {42, 5, "00042"},
        {12345, 3, "345"},
        {0, 1, "0"},
        {7, 27, "000000000000000000000000007"},
        {7, 40, "000000000000000000000000007"},  // never more than 27 characters
        {kMinimo, 16, "-140737488355328"},
        {7, 0, ""},
        {-7, -3, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.unidades) + " width " + std::to_string(c.largura));
        VALOR v;
        grava(v, c.unidades);
        char out[64];
        std::memset(out, 'X', sizeof out);
        _VALOR_btoa(v, out, c.largura);
        EXPECT_STREQ(out, c.esperado);
    }
}

using Operacao = void (*)(void *dst, const void *a, const void *b);

// The operands go through untyped pointers, so wrappers with different runtime signatures can
// share one table.
struct CasoConta {
    const char *nome;
    Operacao op;
    int64_t a, b, esperado;
};

void mais(void *d, const void *a, const void *b) { _VALOR_op_mais(d, a, b); }
void menos(void *d, const void *a, const void *b) { _VALOR_op_menos(d, a, b); }
void vezes(void *d, const void *a, const void *b) { _VALOR_op_vezes(d, a, b); }
void divide(void *d, const void *a, const void *b) { _VALOR_op_divide(d, a, b); }
// The in-place forms accumulate into their first argument, so a is copied into d first and b is
// then added into it.
void soma(void *d, const void *a, const void *b) {
    _VALOR_copia(d, a);
    _VALOR_soma(d, b);
}
void subtrai(void *d, const void *a, const void *b) {
    _VALOR_copia(d, a);
    _VALOR_subtrai(d, b);
}
// The integer operand of the long, byte and percent forms is b's unit count.
int32_t inteiro(const void *b) { return static_cast<int32_t>(unidades(static_cast<const uint8_t *>(b))); }
// The long, byte and percent forms take a plain integer, taken here from b's unit count; mul_byte
// keeps only its low 8 bits.
void som_long(void *d, const void *a, const void *b) { _VALOR_som_long(d, a, inteiro(b)); }
void sub_long(void *d, const void *a, const void *b) { _VALOR_sub_long(d, a, inteiro(b)); }
void mul_long(void *d, const void *a, const void *b) { _VALOR_mul_long(d, a, inteiro(b)); }
void mul_byte(void *d, const void *a, const void *b) { _VALOR_mul_byte(d, a, static_cast<uint8_t>(inteiro(b))); }
void porc_mul(void *d, const void *a, const void *b) { _VALOR_porc_mul(d, a, inteiro(b)); }

// Products and quotients treat both operands as amounts with two decimals: 250 * 300 gives 75000 /
// 100 = 750, 1 * 99 gives 99 / 100 = 0, and 100 / 300 gives 0.33, all truncated toward zero.
// porc_mul's integer is in hundredths of a percent, so 1500 is 15.00 % and -333 * 5000 / 10000 =
// -166.5 becomes -166.
TEST_F(Money, ArithmeticTable) {
    const CasoConta casos[] = {
        {"mais", mais, 150, 250, 400},
        {"mais", mais, -150, 50, -100},
        {"menos", menos, 150, 250, -100},
        {"soma", soma, kMaximo - 1, 1, kMaximo},
        {"subtrai", subtrai, 0, 1, -1},
        {"vezes", vezes, 250, 300, 750},  // 2.50 * 3.00 = 7.50
        {"vezes", vezes, -250, 300, -750},
        {"vezes", vezes, 1, 99, 0},      // truncating
        {"vezes", vezes, -199, 100, -199},
        {"vezes", vezes, -199, 1, -1},   // toward zero
        {"divide", divide, 750, 300, 250},
        {"divide", divide, 100, 300, 33},
        {"divide", divide, -100, 300, -33},
        {"divide", divide, 12345, 0, 0},  // division by zero gives 0
        {"som_long", som_long, 100, -250, -150},
        {"sub_long", sub_long, 100, -250, 350},
        {"mul_long", mul_long, -3, 1000000, -3000000},
        {"mul_long", mul_long, 4, INT32_MIN, INT64_C(4) * INT32_MIN},
        {"mul_byte", mul_byte, -3, 255, -765},
        {"porc_mul", porc_mul, 10000, 1500, 1500},  // 15 % of 100.00
        {"porc_mul", porc_mul, -333, 5000, -166},   // toward zero
        {"porc_mul", porc_mul, 2000, -2500, -500},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + "(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")");
        VALOR a, b, r;
        grava(a, c.a);
        grava(b, c.b);
        // Filling r with 0x5A first makes any stored byte the operation leaves unwritten show up
        // in the result.
        std::memset(r, 0x5A, sizeof r);
        c.op(r, a, b);
        EXPECT_EQ(unidades(r), c.esperado);
        EXPECT_EQ(unidades(a), c.a);  // sources untouched
        EXPECT_EQ(unidades(b), c.b);
    }
}

// Even with three stored decimals the product is 250 * 300 / 100 = 750 and dividing by 300 gives
// 250 back, so these factors stay at 100 while atov and vtoa follow _VALOR_fixo.
TEST_F(Money, FixedFactorsIgnoreTheStoredDecimals) {
    _VALOR_fixo = 3;
    VALOR a, b, r;
    grava(a, 250);
    grava(b, 300);
    _VALOR_op_vezes(r, a, b);
    EXPECT_EQ(unidades(r), 750);
    _VALOR_op_divide(r, r, b);
    EXPECT_EQ(unidades(r), 250);
}

// The quotient goes toward zero and the remainder takes the dividend's sign: -7 / 2 is -3
// remainder -1, and 7 / -2 is -3 remainder 1. A zero divisor gives 0 and 0, and kMinimo /
// INT32_MIN = 2^47 / 2^31 = 65536.
TEST_F(Money, DivisionsGiveQuotientTowardZeroAndSignedRemainder) {
    const struct {
        int64_t x;
        int32_t n;
        int64_t quociente;
        int32_t resto;
    } casos[] = {
        {7, 2, 3, 1},   {-7, 2, -3, -1},           {7, -2, -3, 1},
        {0, 5, 0, 0},   {5, 0, 0, 0},              {kMinimo, INT32_MIN, 65536, 0},
        {kMaximo, 255, kMaximo / 255, static_cast<int32_t>(kMaximo % 255)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.x) + " / " + std::to_string(c.n));
        VALOR v, r;
        grava(v, c.x);
        // The remainder starts at a value no case expects, so a call that does not write it fails
        // even in the zero cases.
        int32_t resto = 12345;
        _VALOR_div_long(r, &resto, v, c.n);
        EXPECT_EQ(unidades(r), c.quociente);
        EXPECT_EQ(resto, c.resto);

        // _VALOR_div_byte returns the remainder instead of storing it and takes a divisor in 0 to
        // 255, so only those cases are repeated with it.
        if (c.n >= 0 && c.n <= 255) {
            std::memset(r, 0x5A, sizeof r);
            EXPECT_EQ(_VALOR_div_byte(r, v, static_cast<uint8_t>(c.n)), c.resto);
            EXPECT_EQ(unidades(r), c.quociente);
        }
    }
    VALOR v;
    grava(v, 9);
    // v is both destination and source here: 9 / 4 gives 2.
    _VALOR_div_long(v, nullptr, v, 4);  // the remainder may be left out
    EXPECT_EQ(unidades(v), 2);
}

// The result is a's share of b in hundredths of a percent: 250 of 1000 is 25.00 %, so 2500, and -1
// of 3 truncates to -3333. A zero b gives 0, and out starts at 77 so that an unwritten result
// shows.
TEST_F(Money, PorcDivGivesTheShareInHundredthsOfAPercent) {
    const struct {
        int64_t a, b;
        int32_t esperado;
    } casos[] = {
        {250, 1000, 2500}, {-1, 3, -3333}, {1000, 1000, 10000}, {5, 0, 0}, {kMaximo, 1, -10000},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.a) + " of " + std::to_string(c.b));
        VALOR a, b;
        grava(a, c.a);
        grava(b, c.b);
        int32_t out = 77;
        _VALOR_porc_div(&out, a, b);
        EXPECT_EQ(out, c.esperado);
    }
}

// _VALOR_atr_long stores a 32-bit integer as a unit count, INT32_MIN included. _VALOR_se_zero and
// _VALOR_comp return -1, 0 or 1, and the comparison holds across the whole range, both limits
// included.
TEST_F(Money, SignCompareAndAssignment) {
    VALOR a, b;
    _VALOR_atr_long(a, -1);
    EXPECT_EQ(_VALOR_se_zero(a), -1);
    EXPECT_EQ(unidades(a), -1);
    _VALOR_atr_long(a, INT32_MIN);
    EXPECT_EQ(unidades(a), INT32_MIN);
    _VALOR_atr_long(a, 0);
    EXPECT_EQ(_VALOR_se_zero(a), 0);
    _VALOR_atr_long(a, 1);
    EXPECT_EQ(_VALOR_se_zero(a), 1);

    const struct {
        int64_t a, b;
        int esperado;
    } casos[] = {{1, 2, -1}, {2, 1, 1}, {-5, -5, 0}, {-1, 1, -1}, {kMaximo, kMinimo, 1}, {kMinimo, kMaximo, -1}};
    for (const auto &c : casos) {
        grava(a, c.a);
        grava(b, c.b);
        EXPECT_EQ(_VALOR_comp(a, b), c.esperado) << c.a << " vs " << c.b;
    }
}

// Doubling and negating kMinimo leave 47 bits and are narrowed as in the next test: -2^48 keeps
// its sign with zero low bits, so it reads as kMinimo, and 2^47 keeps no magnitude, so it reads 0.
TEST_F(Money, ShiftsAndSignInversion) {
    const struct {
        int64_t x, direita, esquerda, invertido;
    } casos[] = {
        {5, 2, 10, -5},
        {-5, -3, -10, 5},  // halving toward minus infinity
        {-1, -1, -2, 1},
        {0, 0, 0, 0},
        {kMinimo, kMinimo / 2, kMinimo, 0},  // results beyond 47 bits are narrowed
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.x);
        VALOR v;
        grava(v, c.x);
        _VALOR_shift_direita(v);
        EXPECT_EQ(unidades(v), c.direita);
        grava(v, c.x);
        _VALOR_shift_esquerda(v);
        EXPECT_EQ(unidades(v), c.esquerda);
        grava(v, c.x);
        _VALOR_inverte_sinal(v);
        EXPECT_EQ(unidades(v), c.invertido);
    }
}

// The 8-byte operand is narrowed to its sign plus the low 47 bits of its two's complement pattern:
// 2^50 + 7 gives 7, and kMinimo - 1 has all 47 low bits set, so with the sign it reads -1.
// Converting back must sign-extend to the same value.
TEST_F(Money, NarrowingKeepsTheSignAndDropsHighMagnitudeBits) {
    const struct {
        int64_t operando, guardado;
    } casos[] = {
        {kMaximo, kMaximo},
        {kMaximo + 1, 0},       // 2^47: positive, no magnitude bit left
        {kMinimo, kMinimo},
        {kMinimo - 1, -1},      // negative: the sign bit is set on the low 47 bits
        {INT64_C(1) << 50, 0},
        {(INT64_C(1) << 50) + 7, 7},
        {INT64_MIN, kMinimo},
        {-1, -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.operando);
        uint8_t oito[8];
        uint64_t u = static_cast<uint64_t>(c.operando);
        // The operand is laid out low byte first.
        for (int i = 0; i < 8; ++i, u >>= 8) oito[i] = static_cast<uint8_t>(u);
        VALOR v;
        VALORMi_conv_de_operando(v, oito);
        EXPECT_EQ(unidades(v), c.guardado);

        uint8_t volta[8];
        VALORMi_conv_para_operando(volta, v);
        uint64_t w = 0;
        // Bytes are reassembled from the high byte down to undo that layout.
        for (int i = 7; i >= 0; --i) w = (w << 8) | volta[i];
        EXPECT_EQ(static_cast<int64_t>(w), c.guardado);
    }
    VALOR a, b, r;
    grava(a, kMaximo);
    grava(b, 1);
    _VALOR_op_mais(r, a, b);
    EXPECT_EQ(unidades(r), 0);
}

// Each result feeds the next call: 150 + 150 = 300, 3.00 * 3.00 = 900, 1800, 1800 / 1800 = 1.00 =
// 100, then 1007 / 10 = 100 remainder 7, times -3 = -300, and 50.00 % of that = -150.
TEST_F(Money, DestinationMayBeASource) {
    VALOR a;
    grava(a, 150);
    _VALOR_op_mais(a, a, a);
    EXPECT_EQ(unidades(a), 300);
    _VALOR_op_vezes(a, a, a);
    EXPECT_EQ(unidades(a), 900);
    _VALOR_soma(a, a);
    EXPECT_EQ(unidades(a), 1800);
    _VALOR_op_divide(a, a, a);
    EXPECT_EQ(unidades(a), 100);
    _VALOR_copia(a, a);
    EXPECT_EQ(unidades(a), 100);
    int32_t resto = 0;
    grava(a, 1007);
    _VALOR_div_long(a, &resto, a, 10);
    EXPECT_EQ(unidades(a), 100);
    EXPECT_EQ(resto, 7);
    _VALOR_mul_long(a, a, -3);
    EXPECT_EQ(unidades(a), -300);
    _VALOR_porc_mul(a, a, 5000);
    EXPECT_EQ(unidades(a), -150);
}

struct CasoCorte {
    int fixo, centavos;
    int64_t x, truncado, arredondado;
};

// With one or two more stored decimals than shown, the extra digits are zeroed or rounded half
// away from zero: 1.235 gives 1230 cut and 1240 rounded, and 5 gives 0 and 10. With the same
// decimals, three extra, or fewer stored than shown, the value is left as it was.
TEST_F(Money, TruncaAndArredondaActOnlyForOneOrTwoExtraDecimals) {
    const CasoCorte casos[] = {
        {3, 2, 1235, 1230, 1240},
        {3, 2, -1235, -1230, -1240},  // half away from zero on both sides
        {3, 2, 1234, 1230, 1230},
        {3, 2, -1234, -1230, -1230},
        {3, 2, 5, 0, 10},
        {4, 2, 12350, 12300, 12400},
        {4, 2, 12349, 12300, 12300},
        {4, 2, -12350, -12300, -12400},
        {2, 2, 1235, 1235, 1235},  // same decimals
        {5, 2, 1235, 1235, 1235},  // three extra decimals
        {2, 3, 1235, 1235, 1235},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.x) + " fixo " + std::to_string(c.fixo) + " centavos " +
                     std::to_string(c.centavos));
        _VALOR_fixo = c.fixo;
        _VALOR_centavos = c.centavos;
        VALOR v;
        grava(v, c.x);
        _VALOR_trunca(v);
        EXPECT_EQ(unidades(v), c.truncado);
        grava(v, c.x);
        _VALOR_arredonda(v);
        EXPECT_EQ(unidades(v), c.arredondado);
    }
}

}  // namespace
