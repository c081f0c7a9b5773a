// Tests of the wide quantities BINQ9..BINQ21 and the generic binary access ZBINARIO_*.
#include "pvfields.h"
#include "pvtest_valor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Atob = int (*)(void *, const char *);
using AtobFixo = int (*)(void *, const char *, int);
using Btoafixo = char *(*)(char *, const void *, int);
using Btoa = char *(*)(char *, const void *);
using Compara = int (*)(const void *, const void *);

// Every width's five operations, so a table can run through all of them.
struct Largura {
    // Width of the BINQn field in bytes.
    int n;
    // The most decimal digits the width holds, checked by the round trip of all nines.
    int capacidade;
    Atob atob;
    AtobFixo atob_fixo;
    Btoafixo btoafixo;
    Btoa btoa;
    Compara compara;
};

// Token pasting builds each entry from n, so LARGURA(9, 21) names BINQ9_atob, BINQ9_atob_fixo and
// the other three.
#define LARGURA(n, cap) {n, cap, BINQ##n##_atob, BINQ##n##_atob_fixo, BINQ##n##_btoafixo, BINQ##n##_btoa, BINQ##n##_compara}
// Widths 9 to 21 in order with no gaps, which largura() needs in order to index by n - 9.
const Largura kLarguras[] = {
    LARGURA(9, 21),  LARGURA(10, 23), LARGURA(11, 26), LARGURA(12, 28), LARGURA(13, 31),
    LARGURA(14, 33), LARGURA(15, 35), LARGURA(16, 38), LARGURA(17, 40), LARGURA(18, 42),
    LARGURA(19, 45), LARGURA(20, 47), LARGURA(21, 50),
};
#undef LARGURA

using pvtest::le;
using pvtest::grava;

// A field of width n with the given parts (the middle one only for widths 17..21).
std::vector<uint8_t> campo(int n, uint64_t alta, uint64_t media, uint64_t baixa) {
    // The low group goes in bytes 0 to 7. Up to width 16 the high part fills the remaining n - 8
    // bytes. Above 16 a middle 8-byte group comes next, and the high part starts at byte 16.
    std::vector<uint8_t> c(static_cast<size_t>(n));
    grava(c.data(), baixa, 8);
    if (n <= 16) {
        grava(c.data() + 8, alta, n - 8);
    } else {
        grava(c.data() + 8, media, 8);
        grava(c.data() + 16, alta, n - 16);
    }
    return c;
}

std::string texto(const Largura &l, const std::vector<uint8_t> &c, int decimais) {
    char out[256];
    // 256 bytes cover the widest field's 50 digits plus a point and a "0." prefix at the decimal
    // counts tested here.
    return l.btoafixo(out, c.data(), decimais);
}

// Valid only for n from 9 to 21; any other n reads outside the table.
const Largura &largura(int n) { return kLarguras[n - 9]; }

TEST(Wide, EveryWidthRoundTripsItsTexts) {
    for (const Largura &l : kLarguras) {
        SCOPED_TRACE("BINQ" + std::to_string(l.n));
        const std::string cheio(static_cast<size_t>(l.capacidade), '9');
        const std::string casos[] = {
            "0",
            "7",
            "9999999999999999999",                       // the low group full
            "10000000000000000000",                      // the first carry into the next group
            "1" + std::string(static_cast<size_t>(l.capacidade - 1), '0'),
            cheio,
            "123456789012345678901",
        };
        for (const std::string &t : casos) {
            SCOPED_TRACE(t);
            // Filling with 0xEE checks that parsing sets the whole field rather than relying on
            // zeroed memory.
            std::vector<uint8_t> c(static_cast<size_t>(l.n), 0xEE);
            // atob returns 0 for a zero value and 1 for the others in these cases.
            EXPECT_EQ(l.atob(c.data(), t.c_str()), t == "0" ? 0 : 1);
            char out[64];
            EXPECT_EQ(std::string(l.btoa(out, c.data())), t);
        }
    }
}

// The text splits into groups of 19 decimal digits counted from the right, and each group is
// stored as a 64-bit integer: "42" plus 19 digits puts 1234567890123456789 in bytes 0 to 7 and 42
// in byte 8.
TEST(Wide, GroupsOfTenToTheNineteenLieLowFirst) {
    std::vector<uint8_t> c(9);
    BINQ9_atob(c.data(), "421234567890123456789");
    EXPECT_EQ(le(c.data(), 8), UINT64_C(1234567890123456789));
    EXPECT_EQ(c[8], 42);

    std::vector<uint8_t> d(17);
    BINQ17_atob(d.data(), "7" "0000000000000000003" "0000000000000000005");
    EXPECT_EQ(le(d.data(), 8), 5u);
    EXPECT_EQ(le(d.data() + 8, 8), 3u);
    EXPECT_EQ(d[16], 7);
}

TEST(Wide, DigitsAboveTheCapacityAreDropped) {
    std::vector<uint8_t> c(9);
    // BINQ9 keeps 21 digits: the leading 9 of the 22-digit text is lost, and the return is still
    // 1.
    EXPECT_EQ(BINQ9_atob(c.data(), "9421234567890123456789"), 1);
    char out[64];
    EXPECT_STREQ(BINQ9_btoa(out, c.data()), "421234567890123456789");

    std::vector<uint8_t> d(21);
    // A width of 50 digits given 51: the leading 8 is lost.
    const std::string cinquenta_e_um = "8" + std::string(50, '1');
    BINQ21_atob(d.data(), cinquenta_e_um.c_str());
    EXPECT_EQ(std::string(BINQ21_btoa(out, d.data())), std::string(50, '1'));
}

TEST(Wide, PlainParseSplitsByCharacterPosition) {
    std::vector<uint8_t> c(9);
    // The blanks count as characters: the low group is the last 19 characters, the high part the two before.
    BINQ9_atob(c.data(), "  5" "0000000000000000001");
    EXPECT_EQ(le(c.data(), 8), 1u);
    EXPECT_EQ(c[8], 5);
    // An empty text gives zero and returns 0, and a null text also returns 0.
    EXPECT_EQ(BINQ9_atob(c.data(), ""), 0);
    EXPECT_EQ(le(c.data(), 8), 0u);
    EXPECT_EQ(BINQ9_atob(c.data(), nullptr), 0);
}

struct CasoTexto {
    int n;
    uint64_t alta, media, baixa;
    int decimais;
    const char *esperado;
};

// decimais puts a point that many digits from the right of the whole number, with zeros filling
// across the groups: 5 at 2 decimals is "0.05" and 0 is "0.00". When decimais exceeds the digit
// count, the text gets "0." and leading zeros: 12 × 10^19 + 345 at 21 decimals gives
// "0.120000000000000000345".
TEST(Wide, TextPlacesThePointAcrossGroups) {
    const CasoTexto casos[] = {
        {9, 1, 0, 0, 0, "10000000000000000000"},
        {9, 1, 0, 0, 3, "10000000000000000.000"},
        {9, 0, 0, 5, 2, "0.05"},
        {9, 0, 0, 0, 0, "0"},
        {9, 0, 0, 0, 2, "0.00"},
        {9, 12, 0, 345, 19, "12.0000000000000000345"},
        {9, 12, 0, 345, 21, "0.120000000000000000345"},
        {9, 0, 0, 345, 21, "0.000000000000000000345"},
        {12, 7, 0, 1, 1, "7000000000000000000.1"},
        {17, 0, 1, 5, 20, "0.10000000000000000005"},
        {17, 0, 1, 5, 19, "1.0000000000000000005"},
        {17, 0, 1, 5, 2, "100000000000000000.05"},
        {17, 0, 0, 5, 2, "0.05"},
        {17, 3, 0, 0, 38, "3.00000000000000000000000000000000000000"},
        {17, 3, 0, 0, 39, "0.300000000000000000000000000000000000000"},
        {17, 3, 2, 1, 1, "30000000000000000002000000000000000000.1"},
        {21, 99999, 9999999999999999999u, 9999999999999999999u, 0, "99999" "9999999999999999999" "9999999999999999999"},
    };
    for (const CasoTexto &c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(texto(largura(c.n), campo(c.n, c.alta, c.media, c.baixa), c.decimais), c.esperado);
    }
}

TEST(Wide, GroupsOfTenToTheNineteenOrMorePrintTheirLowestDigits) {
    // A low group of UINT64_MAX is above 10^19 - 1 and prints only its lowest 19 digits. With a
    // high part of 1, that 1 is put in front of them.
    EXPECT_EQ(texto(largura(9), campo(9, 1, 0, UINT64_MAX), 0), "18446744073709551615");
    EXPECT_EQ(texto(largura(9), campo(9, 0, 0, UINT64_MAX), 0), "8446744073709551615");
}

TEST(Wide, ScaledParseCutsExtraDecimalsAndFillsMissingOnes) {
    std::vector<uint8_t> c(10);
    // atob_fixo skips leading blanks, cuts decimals beyond the count (12.345 at 2 is 1234) and
    // fills missing ones with zeros (at 4, 123450). A second point ends the number, so "12.3.4" at
    // 3 is 12.300. A minus sign returns 0, and a negative count keeps the integer part up to the
    // first non-digit.
    EXPECT_EQ(BINQ10_atob_fixo(c.data(), "  12.345", 2), 1);
    EXPECT_EQ(le(c.data(), 8), 1234u);
    BINQ10_atob_fixo(c.data(), "  12.345", 4);
    EXPECT_EQ(le(c.data(), 8), 123450u);
    BINQ10_atob_fixo(c.data(), "12.3.4", 3);
    EXPECT_EQ(le(c.data(), 8), 12300u);
    EXPECT_EQ(BINQ10_atob_fixo(c.data(), "-5", 2), 0);
    BINQ10_atob_fixo(c.data(), "7x1", -3);
    EXPECT_EQ(le(c.data(), 8), 7u);
}

TEST(Wide, ScaledParseReadsFractionsAcrossGroupsAndBack) {
    for (const Largura &l : kLarguras) {
        SCOPED_TRACE("BINQ" + std::to_string(l.n));
        std::vector<uint8_t> c(static_cast<size_t>(l.n));
        // At 10 decimals, 1234567890.6789 is the 20-digit 12345678906789000000, which crosses from
        // the low group into the next one in every width.
        l.atob_fixo(c.data(), "1234567890.6789", 10);
        EXPECT_EQ(texto(l, c, 10), "1234567890.6789000000");
        EXPECT_EQ(texto(l, c, 0), "12345678906789000000");
    }
}

TEST(Wide, ScaledParseStopsAtTheWidthsDigitLimit) {
    // 49 digits are copied at most for widths up to 16, 69 for BINQ21; the plain parse then keeps the capacity.
    const std::string setenta(70, '1');
    std::vector<uint8_t> c(21);
    BINQ21_atob_fixo(c.data(), (setenta + "5").c_str(), 0);
    char out[64];
    EXPECT_EQ(std::string(BINQ21_btoa(out, c.data())), std::string(50, '1'));
    std::vector<uint8_t> d(9);
    // Copying stops after 49 characters, which leaves 48 zeros and the "1", read as 1.
    BINQ9_atob_fixo(d.data(), (std::string(48, '0') + "12").c_str(), 0);
    EXPECT_STREQ(BINQ9_btoa(out, d.data()), "1");  // the 50th digit was not copied
}

struct CasoCompara {
    int n;
    const char *a;
    const char *b;
    int esperado;
};

// compara returns -1, 0 or 1 and lets a higher group decide first, so 10^19 beats nineteen nines
// even though its low group is 0. ZBINARIO_compara given the width must agree.
TEST(Wide, CompareLooksAtTheHighestGroupFirst) {
    const CasoCompara casos[] = {
        {9, "5", "5", 0},
        {9, "4", "5", -1},
        {9, "10000000000000000000", "9999999999999999999", 1},
        {12, "20000000000000000001", "10000000000000000009", 1},
        {17, "1" "0000000000000000000" "0000000000000000000", "9999999999999999999" "9999999999999999999", 1},
        {21, "0", "1", -1},
    };
    for (const CasoCompara &c : casos) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        std::vector<uint8_t> x(static_cast<size_t>(c.n)), y(static_cast<size_t>(c.n));
        largura(c.n).atob(x.data(), c.a);
        largura(c.n).atob(y.data(), c.b);
        EXPECT_EQ(largura(c.n).compara(x.data(), y.data()), c.esperado);
        EXPECT_EQ(ZBINARIO_compara(c.n, x.data(), y.data()), c.esperado);
    }
}

// BINQ16 holds 38 digits: 10^37 still fits, but 10^38 keeps only its lowest 38 digits, all zeros.
// An exponent of 2000000000 in BINQ21 also gives 0.
TEST(Wide, MultiplyByPowersOfTenKeepsTheLowestCapacityDigits) {
    std::vector<uint8_t> c(16);
    char out[64];
    BINQ16_atob(c.data(), "1");
    BINQ16_mul_por_potencia_de_dez(c.data(), c.data(), 38);
    EXPECT_STREQ(BINQ16_btoa(out, c.data()), "0");
    BINQ16_atob(c.data(), "1");
    BINQ16_mul_por_potencia_de_dez(c.data(), c.data(), 37);
    EXPECT_EQ(std::string(BINQ16_btoa(out, c.data())), "1" + std::string(37, '0'));

    std::vector<uint8_t> d(21), e(21);
    BINQ21_atob(d.data(), "123");
    BINQ21_mul_por_10(e.data(), d.data());
    EXPECT_STREQ(BINQ21_btoa(out, e.data()), "1230");
    BINQ21_mul_por_100(e.data(), e.data());
    EXPECT_STREQ(BINQ21_btoa(out, e.data()), "123000");
    BINQ21_mul_por_potencia_de_dez(e.data(), d.data(), 0);
    EXPECT_STREQ(BINQ21_btoa(out, e.data()), "123");
    BINQ21_mul_por_potencia_de_dez(e.data(), d.data(), 2000000000);
    EXPECT_STREQ(BINQ21_btoa(out, e.data()), "0");
}

// Dividing returns the dropped digits as the remainder: 123 / 10 leaves 12 and returns 3, and 7 /
// 10 done in place leaves 0 and returns 7. Dividing the 29-digit number by 10^9 returns its last
// nine digits, 987654321, and a further division by 100 returns 10.
TEST(Wide, DivideByPowersOfTenReturnsTheRemainder) {
    std::vector<uint8_t> c(16), d(16);
    char out[64];
    BINQ16_atob(c.data(), "123");
    EXPECT_EQ(BINQ16_div_por_10(d.data(), c.data()), 3);
    EXPECT_STREQ(BINQ16_btoa(out, d.data()), "12");
    BINQ16_atob(c.data(), "7");
    EXPECT_EQ(BINQ16_div_por_10(c.data(), c.data()), 7);
    EXPECT_STREQ(BINQ16_btoa(out, c.data()), "0");

    std::vector<uint8_t> e(20);
    BINQ20_atob(e.data(), "98765432109876543210987654321");
    EXPECT_EQ(BINQ20_div_por_potencia_de_dez(e.data(), e.data(), 9), 987654321);
    EXPECT_STREQ(BINQ20_btoa(out, e.data()), "98765432109876543210");
    EXPECT_EQ(BINQ20_div_por_100(e.data(), e.data()), 10);
    EXPECT_STREQ(BINQ20_btoa(out, e.data()), "987654321098765432");
}

TEST(Wide, GenericSizesReachEveryWidth) {
    // The digit count for a width in bytes: 19 for 8 bytes and 50 for 21, with 1 returned for
    // widths 0 and 22.
    EXPECT_EQ(ZBINARIO_max_digitos_decimais(0), 1);
    EXPECT_EQ(ZBINARIO_max_digitos_decimais(22), 1);
    EXPECT_EQ(ZBINARIO_max_digitos_decimais(1), 2);
    EXPECT_EQ(ZBINARIO_max_digitos_decimais(8), 19);
    EXPECT_EQ(ZBINARIO_max_digitos_decimais(21), 50);
    uint8_t a[24] = {}, b[24] = {};
    // Width 22 compares as -1 even though both fields are equal zeros.
    EXPECT_EQ(ZBINARIO_compara(22, a, b), -1);

    char out[64];
    for (int s = 1; s <= 21; ++s) {
        SCOPED_TRACE(s);
        const std::string cheio(static_cast<size_t>(ZBINARIO_max_digitos_decimais(s)), '9');
        uint8_t campo[24];
        // For every width from 1 to 21, a text of all nines at its full digit count must
        // round-trip, with both conversions returning 1.
        ASSERT_EQ(ZBINARIO_converteu_para_binario(campo, s, cheio.c_str()), 1);
        ASSERT_EQ(ZBINARIO_converteu_de_binario(out, campo, s), 1);
        EXPECT_EQ(std::string(out), cheio);
    }
    // The 'x' fill shows that a rejected width writes nothing to out.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(ZBINARIO_converteu_para_binario(a, 0, "5"), 0);
    EXPECT_EQ(ZBINARIO_converteu_de_binario(out, a, 22), 0);
    EXPECT_EQ(out[0], 'x');
}

TEST(Wide, FixedWidthTextPadsOrKeepsTheLastDigits) {
    char out[64];
    const uint8_t sete = 7;
    // The text has exactly the given digit count, padded with leading zeros (7 at 3 gives "007")
    // or cut to the last digits.
    EXPECT_EQ(ZBINARIO_converteu_n_de_binario(out, &sete, 1, 3), 1);
    EXPECT_STREQ(out, "007");
    // Lowest byte first: 0x0237 is 567.
    const uint8_t quinhentos[2] = {0x37, 0x02};  // 567
    ZBINARIO_converteu_n_de_binario(out, quinhentos, 2, 2);
    EXPECT_STREQ(out, "67");
    std::vector<uint8_t> c(13);
    BINQ13_atob(c.data(), "1234567890123456789012");
    ZBINARIO_converteu_n_de_binario(out, c.data(), 13, 25);
    EXPECT_STREQ(out, "0001234567890123456789012");
    ZBINARIO_converteu_n_de_binario(out, c.data(), 13, 0);
    EXPECT_STREQ(out, "");
    std::memset(out, 'x', sizeof out);
    // Width 23 is rejected with 0, and out stays untouched.
    EXPECT_EQ(ZBINARIO_converteu_n_de_binario(out, c.data(), 23, 3), 0);
    EXPECT_EQ(out[0], 'x');
}

TEST(Wide, MoveConvertsBetweenSizesThroughTheText) {
    std::vector<uint8_t> c(16);
    BINQ16_atob(c.data(), "70000");
    uint8_t dois[2];
    // Into 2 bytes, 70000 is kept as 70000 mod 65536 and the move still returns 1. Widths of 22 or
    // 0 return 0.
    EXPECT_EQ(ZBINARIO_move_para_de(dois, 2, c.data(), 16), 1);
    EXPECT_EQ(le(dois, 2), 70000u % 65536u);
    std::vector<uint8_t> d(21);
    EXPECT_EQ(ZBINARIO_move_para_de(d.data(), 21, c.data(), 16), 1);
    char out[64];
    EXPECT_STREQ(BINQ21_btoa(out, d.data()), "70000");
    EXPECT_EQ(ZBINARIO_move_para_de(d.data(), 22, c.data(), 16), 0);
    EXPECT_EQ(ZBINARIO_move_para_de(d.data(), 21, c.data(), 0), 0);
}

TEST(Wide, GenericScaledParseAndText) {
    uint8_t quatro[4];
    // Width 4 at 2 decimals stores 1234 from "12.345". The tested returns are 3 for width 8 and 1
    // for width 18.
    ZBINARIO_atobfixo(4, quatro, "12.345", 2);
    EXPECT_EQ(le(quatro, 4), 1234u);
    uint8_t oito[8];
    EXPECT_EQ(ZBINARIO_atobfixo(8, oito, "1.5", 3), 3);
    EXPECT_EQ(le(oito, 8), 1500u);
    std::vector<uint8_t> c(18);
    EXPECT_EQ(ZBINARIO_atobfixo(18, c.data(), "0.07", 2), 1);
    uint8_t fora[30];
    std::memset(fora, 0xEE, sizeof fora);
    // Width 25 returns 0, yet byte 24 ends up zero while byte 25 keeps its filler.
    EXPECT_EQ(ZBINARIO_atobfixo(25, fora, "12", 0), 0);
    EXPECT_EQ(fora[24], 0);
    EXPECT_EQ(fora[25], 0xEE);

    char out[64];
    EXPECT_STREQ(ZBINARIO_btoafixo(4, out, quatro, 2), "12.34");
    EXPECT_STREQ(ZBINARIO_btoafixo(18, out, c.data(), 3), "0.007");
    // Width 0 gives an empty text.
    EXPECT_STREQ(ZBINARIO_btoafixo(0, out, c.data(), 3), "");
}

}  // namespace
