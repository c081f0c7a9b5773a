// Tests of the fixed-width integers: parsing, text, widening, comparison and 8-byte arithmetic.
#include "pvvalue.h"
#include "pvtest_valor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using pvtest::le;
using pvtest::grava;

// One parse case: the input text, the decimal count passed to _ato8fixo, and the 8-byte value
// expected when the result is read back least significant byte first.
struct CasoParse {
    const char *texto;
    int decimais;
    uint64_t esperado;
};

// Traced cases: "12.345" with 2 decimals keeps the digits 1,2,3,4 and drops the 5, giving 1234.
// "7" with 3 decimals is scaled to 7000. "1" with 64 decimals is 10^64 = 2^64 * 5^64, which is 0
// modulo 2^64.
TEST(Ato8fixo, ParsesByTheRules) {
    const CasoParse casos[] = {
        {"12.3", 2, 1230},
        {"  12.3", 2, 1230},
        {"\t\n\v\f\r7", 0, 7},
        {"12.345", 2, 1234},         // extra decimals cut, not rounded
        {"1.2.3", 3, 1200},          // a second point ends the parse
        {"-5", 2, 0},                // no sign: "-" ends the parse at once
        {"+5", 0, 0},
        {"42abc", 0, 42},
        {"", 2, 0},
        {".5", 2, 50},
        {"7", 3, 7000},
        {"12.", 2, 1200},
        {"3.99", 0, 3},
        {"18446744073709551615", 0, UINT64_MAX},
        {"18446744073709551616", 0, 0},  // modulo 2^64
        {"1", 64, 0},                    // 10^64 is a multiple of 2^64
        {"1", 19, UINT64_C(10000000000000000000)},
        {"5.5", -1, 5},                  // a negative count takes no decimals
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string("\"") + c.texto + "\" decimals " + std::to_string(c.decimais));
        BIN8 v;
        const int aplicadas = _ato8fixo(v, c.texto, c.decimais);
        EXPECT_EQ(le(v, 8), c.esperado);
        // The returned count equals the decimals passed, except that a negative count comes back
        // as 0.
        EXPECT_EQ(aplicadas, c.decimais < 0 ? 0 : c.decimais);
    }
}

// 3 * 10^(2^30) contains the factor 2^64, so the stored value is 0. The call must still return the
// full count it was given.
TEST(Ato8fixo, HugeDecimalCountEndsQuickly) {
    BIN8 v;
    EXPECT_EQ(_ato8fixo(v, "3", 1 << 30), 1 << 30);
    EXPECT_EQ(le(v, 8), 0u);
}

// The 0xEE fill shows any write past the destination width. 16777217 is 2^24 + 1, so only 1
// survives in 3 bytes.
TEST(AtoNarrow, StoresLowBytesAndTouchesNothingBeyond) {
    uint8_t buf[9];
    std::memset(buf, 0xEE, sizeof buf);
    _ato4fixo(buf, "  12.3", 2);
    EXPECT_EQ(le(buf, 4), 1230u);
    EXPECT_EQ(buf[4], 0xEE);

    std::memset(buf, 0xEE, sizeof buf);
    _ato3fixo(buf, "16777217", 0);  // 2^24 + 1
    EXPECT_EQ(le(buf, 3), 1u);
    EXPECT_EQ(buf[3], 0xEE);
}

// One case for the _atoN family: the function, its width in bytes, the input, the expected low
// bytes, and the expected return value.
struct CasoAto {
    int (*fn)(void *, const char *);
    int largura;
    const char *texto;
    uint64_t esperado;
    int retorno;
};

// The return value follows the stored value, not the text. "300" in one byte is 300 - 256 = 44 and
// returns 1. "256" wraps to 0 and returns 0 even though its text is not zero.
TEST(AtoN, WrapsToWidthAndReportsNonZero) {
    const CasoAto casos[] = {
        {_ato1, 1, "300", 44, 1},
        {_ato1, 1, "256", 0, 0},
        {_ato1, 1, "0", 0, 0},
        {_ato2, 2, "65537", 1, 1},
        {_ato3, 3, "16777216", 0, 0},
        {_ato4, 4, "4294967295", 0xFFFFFFFFu, 1},
        {_ato5, 5, "1099511627776", 0, 0},
        {_ato6, 6, "281474976710655", UINT64_C(0xFFFFFFFFFFFF), 1},
        {_ato7, 7, "72057594037927937", 1, 1},
        {_ato8, 8, "12.9", 12, 1},  // 0 decimals: the point and what follows are ignored
        {_ato8, 8, "abc", 0, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string("width ") + std::to_string(c.largura) + " \"" + c.texto + "\"");
        // Nine bytes, so buf[largura] exists even for width 8 and can be checked as untouched.
        uint8_t buf[9];
        std::memset(buf, 0xEE, sizeof buf);
        EXPECT_EQ(c.fn(buf, c.texto), c.retorno);
        EXPECT_EQ(le(buf, c.largura), c.esperado);
        EXPECT_EQ(buf[c.largura], 0xEE);
    }
}

// One case for _8toafixo_carac: the stored value, the decimal count, the separator, and the exact
// expected text.
struct CasoTexto {
    uint64_t valor;
    int decimais;
    char separador;
    const char *esperado;
};

// Leading zeros make up at least decimals + 1 digits: 5 with 2 decimals gives "0.05". UINT64_MAX
// has 20 digits, so with 20 decimals all of them follow "0.". The 'X' fill exposes a missing
// terminating zero.
TEST(Toafixo, WritesAtLeastDecimalsPlusOneDigits) {
    const CasoTexto casos[] = {
        {12345, 2, '.', "123.45"},
        {12345, 2, ',', "123,45"},
        {5, 2, '.', "0.05"},
        {0, 2, '.', "0.00"},
        {0, 0, '.', "0"},
        {100, 2, '.', "1.00"},
        {7, 0, '.', "7"},
        {UINT64_MAX, 0, '.', "18446744073709551615"},
        {UINT64_MAX, 19, '.', "1.8446744073709551615"},
        {UINT64_MAX, 20, '.', "0.18446744073709551615"},
        {1, 29, '.', "0.00000000000000000000000000001"},
        {1, 40, '.', "0.00000000000000000000000000001"},  // counts above 29 are taken as 29
        {42, -3, '.', "42"},                              // and negative ones as 0
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        BIN8 v;
        grava(v, c.valor, 8);
        char out[PVVALUE_TEXTO_CARAC];
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(_8toafixo_carac(out, v, c.decimais, c.separador), out);
        EXPECT_STREQ(out, c.esperado);
    }
}

// src holds 0x0102030405060708, and each width reads only its low n bytes. For example, _2toa sees
// 0x0708 = 1800. The expected decimal text puts the point before the last digit, or prefixes "0."
// to a single digit, as with 0x08 giving "0.8".
TEST(Toafixo, WidthFormsWidenFirst) {
    uint8_t src[8];
    grava(src, UINT64_C(0x0102030405060708), 8);  // bytes above each width must be ignored
    struct Caso {
        char *(*toa)(char *, const void *);
        char *(*fixo)(char *, const void *, int);
        char *(*fixV)(char *, const void *, int);
        uint64_t esperado;
    };
    const Caso casos[] = {
        {_1toa, _1toafixo, _1toafixV, 0x08},
        {_2toa, _2toafixo, _2toafixV, 0x0708},
        {_3toa, _3toafixo, _3toafixV, 0x060708},
        {_4toa, _4toafixo, _4toafixV, 0x05060708},
        {_5toa, _5toafixo, _5toafixV, UINT64_C(0x0405060708)},
        {_6toa, _6toafixo, _6toafixV, UINT64_C(0x030405060708)},
        {_7toa, _7toafixo, _7toafixV, UINT64_C(0x02030405060708)},
        {_8toa, _8toafixo, _8toafixV, UINT64_C(0x0102030405060708)},
    };
    for (const auto &c : casos) {
        const std::string inteiro = std::to_string(c.esperado);
        SCOPED_TRACE(inteiro);
        const std::string com_casas =
            inteiro.size() > 1 ? inteiro.substr(0, inteiro.size() - 1) + "." + inteiro.substr(inteiro.size() - 1)
                               : "0." + inteiro;
        // PVVALUE_TEXTO_BIN8 is the size the header requires for these forms at up to 19 decimals.
        char out[PVVALUE_TEXTO_BIN8];
        EXPECT_STREQ(c.toa(out, src), inteiro.c_str());
        EXPECT_STREQ(c.fixo(out, src, 1), com_casas.c_str());
        std::string virgula = com_casas;
        virgula[virgula.find('.')] = ',';
        EXPECT_STREQ(c.fixV(out, src, 1), virgula.c_str());
    }
}

// Only the lowest width digits are kept, so 123 at width 2 gives "23". UINT64_MAX has 20 digits,
// so width 22 adds two leading zeros.
TEST(Btoa8, FixedWidthDigits) {
    const struct {
        uint64_t valor;
        int largura;
        const char *esperado;
    } casos[] = {
        {123, 5, "00123"},
        {123, 3, "123"},
        {123, 2, "23"},
        {123, 22, "0000000000000000000123"},
        {UINT64_MAX, 22, "0018446744073709551615"},
        {UINT64_MAX, 20, "18446744073709551615"},
        {0, 1, "0"},
        {123, 0, ""},
        {123, -4, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.valor) + " width " + std::to_string(c.largura));
        BIN8 v;
        grava(v, c.valor, 8);
        char out[32];
        std::memset(out, 'X', sizeof out);
        _8btoa(v, out, c.largura);
        EXPECT_STREQ(out, c.esperado);
    }
}

TEST(Widening, ZeroExtendsAndNarrows) {
    // Both tables are indexed by width - 1, so para8[0] is _1to8 and de8[6] is BIN8_8to7.
    void (*const para8[])(void *, const void *) = {_1to8, _2to8, _3to8, _4to8, _5to8, _6to8, _7to8};
    void (*const de8[])(void *, const void *) = {BIN8_8to1, BIN8_8to2, BIN8_8to3, BIN8_8to4,
                                                  BIN8_8to5, BIN8_8to6, BIN8_8to7};
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        uint8_t src[8];
        std::memset(src, 0xAB, sizeof src);
        BIN8 largo;
        // Prefilling with 0x55 proves that widening writes zeros above byte n instead of leaving
        // old bytes in place.
        std::memset(largo, 0x55, sizeof largo);
        para8[n - 1](largo, src);
        EXPECT_EQ(le(largo, 8), le(src, n));

        uint8_t estreito[8];
        // The 0xEE fill confirms that narrowing writes exactly n bytes and nothing at estreito[n].
        std::memset(estreito, 0xEE, sizeof estreito);
        BIN8 fonte;
        grava(fonte, UINT64_C(0x8877665544332211), 8);
        de8[n - 1](estreito, fonte);
        EXPECT_EQ(le(estreito, n), le(fonte, n));
        EXPECT_EQ(estreito[n], 0xEE);
    }
}

// Bytes beyond the width are 0x11 in a and 0x99 in b. If they were read, b would wrongly compare
// larger. The pair 0x80 and 0x7F shows that the top bit is not treated as a sign.
TEST(Compare, UnsignedFromTheMostSignificantByte) {
    int (*const compara[])(const void *, const void *) = {BIN1_compara, BIN2_compara, BIN3_compara,
                                                           BIN4_compara, BIN5_compara, BIN6_compara,
                                                           BIN7_compara, BIN8_compara, _8compara};
    const int larguras[] = {1, 2, 3, 4, 5, 6, 7, 8, 8};
    for (int i = 0; i < 9; ++i) {
        const int n = larguras[i];
        SCOPED_TRACE(i);
        // Width 8 is handled on its own because shifting a 64-bit value by 64 is undefined in C++.
        const uint64_t maximo = n == 8 ? UINT64_MAX : (UINT64_C(1) << (8 * n)) - 1;
        const struct {
            uint64_t a, b;
            int esperado;
        } casos[] = {
            {0, 0, 0}, {1, 0, 1}, {0, 1, -1}, {maximo, 1, 1}, {1, maximo, -1}, {maximo, maximo, 0},
            {0x80, 0x7F, 1},  // the high bit is not a sign
        };
        for (const auto &c : casos) {
            uint8_t a[9], b[9];
            std::memset(a, 0x11, sizeof a);  // bytes beyond the width differ and must not count
            std::memset(b, 0x99, sizeof b);
            grava(a, c.a, n);
            grava(b, c.b, n);
            EXPECT_EQ(compara[i](a, b), c.esperado) << c.a << " vs " << c.b;
        }
    }
    // 65536 is 00 00 01 and 65535 is FF FF 00 in memory. The result must be decided by the most
    // significant byte, even though the low bytes of x are smaller.
    BIN3 x, y;
    grava(x, 65536, 3);
    grava(y, 65535, 3);
    EXPECT_EQ(BIN3_compara(x, y), 1);
}

// The bytes 01 02 FF read least significant first make 0xFF0201. The fourth byte, 0x77, is outside
// the field.
TEST(Ulong3, ReadsThreeBytes) {
    const uint8_t b[4] = {0x01, 0x02, 0xFF, 0x77};
    EXPECT_EQ(_3ulong(b), 0xFF0201u);
}

// The carry crosses the first byte boundary (0xFF + 1) and the 32-bit boundary. Subtraction wraps:
// 0 - 1 gives UINT64_MAX.
TEST(Arith8, AddAndSubtractWithCarryModulo) {
    const struct {
        uint64_t a, b, soma, diferenca;
    } casos[] = {
        {0, 1, 1, UINT64_MAX},
        {0xFF, 1, 0x100, 0xFE},
        {UINT64_C(0x00000000FFFFFFFF), 1, UINT64_C(0x100000000), UINT64_C(0xFFFFFFFE)},
        {UINT64_MAX, 1, 0, UINT64_MAX - 1},
        {UINT64_MAX, UINT64_MAX, UINT64_MAX - 1, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        BIN8 a, b, r;
        grava(a, c.a, 8);
        grava(b, c.b, 8);
        _8soma(r, a, b);
        EXPECT_EQ(le(r, 8), c.soma);
        _8subtrai(r, a, b);
        EXPECT_EQ(le(r, 8), c.diferenca);
    }
}

// 12345 / 10 is 1234 with remainder 5. 2^64 - 1 is a multiple of 255, so that remainder is 0. For
// a divisor of 0, r is prefilled with 0x77 to show it is overwritten with 0. 0x8000000000000001 *
// 2 wraps to 2, and UINT64_MAX - 1 + 200 wraps to 198.
TEST(Arith8, ByteOperations) {
    BIN8 v, r;
    grava(v, 12345, 8);
    EXPECT_EQ(_8byte_div_byte(r, v, 10), 5);
    EXPECT_EQ(le(r, 8), 1234u);

    grava(v, UINT64_MAX, 8);
    EXPECT_EQ(_8byte_div_byte(r, v, 255), 0);
    EXPECT_EQ(le(r, 8), UINT64_MAX / 255);

    std::memset(r, 0x77, sizeof r);
    EXPECT_EQ(_8byte_div_byte(r, v, 0), 0);
    EXPECT_EQ(le(r, 8), 0u);

    grava(v, UINT64_C(0x8000000000000001), 8);
    _8byte_mul_byte(r, v, 2);
    EXPECT_EQ(le(r, 8), 2u);
    _8byte_mul_byte(r, v, 255);
    EXPECT_EQ(le(r, 8), UINT64_C(0x8000000000000001) * 255);

    grava(v, UINT64_MAX - 1, 8);
    _8byte_som_byte(r, v, 200);
    EXPECT_EQ(le(r, 8), 198u);
}

// Every 8-byte operation is called with its destination aliasing an operand, and the chained
// results (999, 1000, 99 remainder 9, 297, 300) show that each input is consumed correctly.
TEST(Arith8, DestinationMayBeASource) {
    BIN8 a, b;
    grava(a, 1000, 8);
    grava(b, 1, 8);
    _8subtrai(a, a, b);
    EXPECT_EQ(le(a, 8), 999u);
    _8soma(b, a, b);
    EXPECT_EQ(le(b, 8), 1000u);
    EXPECT_EQ(_8byte_div_byte(a, a, 10), 9);
    EXPECT_EQ(le(a, 8), 99u);
    _8byte_mul_byte(a, a, 3);
    EXPECT_EQ(le(a, 8), 297u);
    _8byte_som_byte(a, a, 3);
    EXPECT_EQ(le(a, 8), 300u);
}

// 987654321 with 3 decimals becomes "987654.321", written over its own bytes. Then "  12.5" with 1
// decimal is parsed into the same buffer, giving 125.
TEST(Text, OutputMayShareStorageWithTheSource) {
    char buf[PVVALUE_TEXTO_BIN8] = {};
    grava(reinterpret_cast<uint8_t *>(buf), 987654321, 8);
    EXPECT_STREQ(_8toafixo(buf, buf, 3), "987654.321");
    std::strcpy(buf, "  12.5");
    _ato8fixo(buf, buf, 1);
    EXPECT_EQ(le(reinterpret_cast<uint8_t *>(buf), 8), 125u);
}

}  // namespace
