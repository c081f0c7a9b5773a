// Tests of records packed into bit streams, least or most significant bit first, and their debug texts.
#include "pvfields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Record whose members the field lists reach by offset; e has room for a 70-bit field, which fills
// e[0..7] and the low 6 bits of e[8].
struct Registro {
    uint8_t a;
    uint8_t b;
    uint16_t c;
    uint32_t d;
    uint8_t e[12];
};

// Each entry is {width in bits, offset in Registro}, and a {0, 0} entry ends the list; 3 + 5 = 8
// bits fill exactly one byte.
const ZBTFIELD_CAMPO kDois[] = {{3, offsetof(Registro, a)}, {5, offsetof(Registro, b)}, {0, 0}};
// 3 + 5 + 11 + 29 + 70 = 118 bits, which rounds up to 15 bytes, as the asserts below check.
const ZBTFIELD_CAMPO kVarios[] = {{3, offsetof(Registro, a)},
                                  {5, offsetof(Registro, b)},
                                  {11, offsetof(Registro, c)},
                                  {29, offsetof(Registro, d)},
                                  {70, offsetof(Registro, e)},
                                  {0, 0}};

TEST(BitFields, PlainAndBigStreamsOfTwoFields) {
    Registro r{};
    r.a = 5;
    r.b = 17;
    uint8_t plano = 0, big = 0;
    ZBTFIELD_monta_dados(&plano, kDois, &r);
    ZBTFIELD_big_monta_dados(&big, kDois, &r);
    // Plain streams fill from the lowest bit: a = 5 (101) takes bits 0..2 and b = 17 takes bits
    // 3..7, so 17 << 3 | 5 = 0x88 | 0x05 = 0x8D.
    EXPECT_EQ(plano, 0x8D);
    // Big streams fill from the highest bit: 101 then 10001 gives 1011 0001 = 0xB1.
    EXPECT_EQ(big, 0xB1);
    EXPECT_EQ(ZBTFIELD_total_de_bits(kDois), 8);
    EXPECT_EQ(ZBTFIELD_total_de_bytes(kDois), 1);

    char out[64];
    EXPECT_EQ(ZBTFIELD_depura_conteudo(out, sizeof out, &plano, kDois), 0);
    // Each field prints as [index;width b]=decimal value, with one space between fields, and both
    // bit orders give the same text for the same record.
    EXPECT_STREQ(out, "[0;3b]=5 [1;5b]=17");
    EXPECT_EQ(ZBTFIELD_big_depura_conteudo(out, sizeof out, &big, kDois), 0);
    EXPECT_STREQ(out, "[0;3b]=5 [1;5b]=17");
    EXPECT_EQ(ZBTFIELD_depura_binario(out, sizeof out, &plano, kDois), 0);
    // Each field's bits print highest first, followed by a dot, whatever the stream's bit order.
    EXPECT_STREQ(out, "101.10001.");
    EXPECT_EQ(ZBTFIELD_big_depura_binario(out, sizeof out, &big, kDois), 0);
    EXPECT_STREQ(out, "101.10001.");
}

TEST(BitFields, RecordsRoundTripThroughBothStreams) {
    Registro r{};
    r.a = 6;
    r.b = 31;
    r.c = 0x5A5;
    r.d = 0x1ABCDEF5;
    // e[0..8] get 0x11..0x99, then e[8] is lowered to 0x25 because only its 6 low bits travel in
    // the 70-bit field.
    for (int i = 0; i < 9; ++i) r.e[i] = static_cast<uint8_t>(0x11 * (i + 1));
    r.e[8] = 0x25;
    ASSERT_EQ(ZBTFIELD_total_de_bits(kVarios), 118);
    ASSERT_EQ(ZBTFIELD_total_de_bytes(kVarios), 15);

    using Monta = void (*)(void *, const ZBTFIELD_CAMPO *, const void *);
    using Extrai = void (*)(void *, const void *, const ZBTFIELD_CAMPO *);
    const struct {
        Monta monta;
        Extrai extrai;
    } formas[] = {{ZBTFIELD_monta_dados, ZBTFIELD_extrai_dados}, {ZBTFIELD_big_monta_dados, ZBTFIELD_big_extrai_dados}};
    for (const auto &f : formas) {
        uint8_t fluxo[15] = {};
        f.monta(fluxo, kVarios, &r);
        Registro volta;
        // Filling the target with 0xFF shows that extraction writes only each field's own bits.
        std::memset(&volta, 0xFF, sizeof volta);
        f.extrai(&volta, fluxo, kVarios);
        EXPECT_EQ(volta.a, 0xF8 | r.a);  // bits beyond the width keep what they held
        EXPECT_EQ(volta.b, 0xE0 | r.b);
        EXPECT_EQ(volta.c, 0xF800 | r.c);
        EXPECT_EQ(volta.d, 0xE0000000u | r.d);
        EXPECT_EQ(0, std::memcmp(volta.e, r.e, 8));
        // 70 bits are 8 whole bytes plus 6 bits, so e[8] keeps its top two bits (0xC0) and e[9] is
        // not touched.
        EXPECT_EQ(volta.e[8], 0xC0 | 0x25);
        EXPECT_EQ(volta.e[9], 0xFF);
    }
}

TEST(BitFields, BigStreamsPutAFieldsHighestBitFirst) {
    const uint16_t campo = 0x3A5;  // 10 bits: 11 1010 0101
    uint8_t fluxo[3] = {};
    // Big order numbers bits from the top of each byte: bits 4..7 of byte 0 take 1110 (0x0E), and
    // bits 8..13 take 100101, giving 1001 0100 = 0x94.
    ZBTFIELD_big_monta_campo(&campo, fluxo, 4, 10);
    EXPECT_EQ(fluxo[0], 0x0E);
    EXPECT_EQ(fluxo[1], 0x94);
    uint8_t plano[3] = {};
    // Plain order is the value shifted left by the start bit and stored low byte first: 0x3A5 << 4
    // = 0x3A50, so 0x50 then 0x3A.
    ZBTFIELD_monta_campo(&campo, plano, 4, 10);
    EXPECT_EQ(plano[0], 0x50);
    EXPECT_EQ(plano[1], 0x3A);
    uint16_t volta = 0;
    ZBTFIELD_big_extrai_campo(&volta, fluxo, 4, 10);
    EXPECT_EQ(volta, 0x3A5);
    volta = 0;
    ZBTFIELD_extrai_campo(&volta, plano, 4, 10);
    EXPECT_EQ(volta, 0x3A5);
}

TEST(BitFields, PackingLeavesOtherBitsOfTheStream) {
    const uint8_t zero = 0;
    uint8_t fluxo[2] = {0xFF, 0xFF};
    // Writing 4 zero bits at bit 3 clears only the mask 0x78, so 0xFF becomes 0x87 and the second
    // byte stays 0xFF.
    ZBTFIELD_monta_campo(&zero, fluxo, 3, 4);
    EXPECT_EQ(fluxo[0], 0x87);
    EXPECT_EQ(fluxo[1], 0xFF);
}

TEST(BitFields, SingleBits) {
    uint8_t b[2] = {};
    // Plain bit 9 is bit 1 of byte 1, mask 0x02.
    ZBTFIELD_seta_bit(b, 9);
    EXPECT_EQ(b[1], 0x02);
    EXPECT_EQ(ZBTFIELD_testa_bit(b, 9), 1);
    EXPECT_EQ(ZBTFIELD_testa_bit(b, 8), 0);
    ZBTFIELD_reseta_bit(b, 9);
    EXPECT_EQ(b[1], 0);
    // Big bit 9 counts from the top of byte 1, mask 0x80 >> 1 = 0x40.
    ZBTFIELD_big_seta_bit(b, 9);
    EXPECT_EQ(b[1], 0x40);
    EXPECT_EQ(ZBTFIELD_big_testa_bit(b, 9), 1);
    // Within a byte, big index k is plain index 7 - k, so big bit 9 and plain bit 14 are the same
    // bit.
    EXPECT_EQ(ZBTFIELD_testa_bit(b, 14), 1);
    ZBTFIELD_big_reseta_bit(b, 9);
    EXPECT_EQ(b[1], 0);
    // A negative index still reads back as 0 after being set.
    ZBTFIELD_seta_bit(b, -1);
    EXPECT_EQ(ZBTFIELD_testa_bit(b, -1), 0);
}

TEST(BitFields, ContentTextOfWideFields) {
    Registro r{};
    r.d = 0x1FFFFFFF;
    std::memset(r.e, 0xFF, sizeof r.e);
    uint8_t fluxo[15] = {};
    ZBTFIELD_monta_dados(fluxo, kVarios, &r);
    char out[128];
    EXPECT_EQ(ZBTFIELD_depura_conteudo(out, sizeof out, fluxo, kVarios), 0);
    // Fields of up to 64 bits print in decimal (d = 0x1FFFFFFF = 536870911); wider fields, like
    // the 70-bit e, print the fixed text muitos bits instead.
    EXPECT_STREQ(out, "[0;3b]=0 [1;5b]=0 [2;11b]=0 [3;29b]=536870911 [4;70b]=muitos bits");

    const ZBTFIELD_CAMPO sessenta_e_quatro[] = {{64, 0}, {0, 0}};
    const uint8_t cheio[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ZBTFIELD_big_depura_conteudo(out, sizeof out, cheio, sessenta_e_quatro);
    // A full 64-bit field prints 2^64 - 1 in decimal.
    EXPECT_STREQ(out, "[0;64b]=18446744073709551615");
}

TEST(BitFields, TextsAreCutToTheGivenSize) {
    const uint8_t fluxo = 0x8D;
    char out[16];
    std::memset(out, 'x', sizeof out);
    ZBTFIELD_depura_binario(out, 10, &fluxo, kDois);  // the text has exactly 10 characters: no terminator
    EXPECT_EQ(std::string(out, 10), "101.10001.");
    // out[10] keeps its 'x', so nothing is written past the given size.
    EXPECT_EQ(out[10], 'x');
    ZBTFIELD_depura_binario(out, 4, &fluxo, kDois);
    // With size 4 only "101." is written, with no terminator, so out[4] still holds the '1' from
    // the previous call.
    EXPECT_EQ(std::string(out, 5), "101.1");
    ZBTFIELD_depura_binario(out, 11, &fluxo, kDois);
    // Size 11 leaves room for the terminator.
    EXPECT_STREQ(out, "101.10001.");
    // A zero size still returns 0.
    EXPECT_EQ(ZBTFIELD_depura_conteudo(out, 0, &fluxo, kDois), 0);

    const ZBTFIELD_CAMPO vazio[] = {{0, 0}};
    ZBTFIELD_depura_conteudo(out, sizeof out, &fluxo, vazio);
    // A list holding only the ending entry gives an empty text.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ZBTFIELD_total_de_bits(vazio), 0);
}

}  // namespace
