// Tests of the keyboard entry of fixed-width integers: the pree, pega_numerao and pega families.
#include "pvvalueentry.h"

#include "pvtest_entrada.h"
#include "pvtest_valor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using pvtest::Entrada;
// The cases use '\r' and 27 as end keys.
const uint8_t *const kFins = pvtest::kFins;

using pvtest::le;

// Stores x little-endian in the low n bytes, dropping anything above them.
void grava(uint8_t *v, int n, uint64_t x) {
    for (int i = 0; i < n; ++i, x >>= 8) v[i] = static_cast<uint8_t>(x);
}

// inicial is stored in the first largura bytes and teclas is queued as keyboard input. final,
// tecfim and restantes are the expected value, end key and count of unread keys.
struct Caso {
    const char *nome;
    int largura;
    uint64_t inicial;
    // Runs the entry on a field of largura bytes (beyond them the buffer holds 0xEE).
    std::function<int(uint8_t *)> chama;
    const char *teclas;
    uint64_t final;
    int tecfim;
    int restantes;
};

// Traces: 300 on one byte leaves a nonzero upper byte, so the entry restarts and 255 is taken.
// "7.5" with 2 decimals stores 750. 2^64 on 8 bytes reads back with different digits and restarts.
const Caso kCasos[] = {
    {"OverflowStartsAgain", 1, 9, [](uint8_t *v) { return pree_1byte("", 3, v, kFins); }, "300\r255\r", 255, '\r', 0},
    {"FitsTheByte", 1, 9, [](uint8_t *v) { return pree_1byte("", 3, v, kFins); }, "255\r", 255, '\r', 0},
    {"EndKeyFirstKeepsTheValue", 4, 1250, [](uint8_t *v) { return pree_4bfixo("", 6, 2, v, kFins); }, "\x1b", 1250,
     27, 0},
    {"DecimalsAreImplied", 4, 1250, [](uint8_t *v) { return pree_4bfixo("", 6, 2, v, kFins); }, "7.5\r", 750, '\r', 0},
    {"WholeNumberWithDecimals", 4, 0, [](uint8_t *v) { return pree_4bfixo("", 6, 2, v, kFins); }, "12\r", 1200,
     '\r', 0},
    {"ZeroFirstThenNothingTyped", 2, 500, [](uint8_t *v) { return pree_z_2byte("", 5, v, kFins); }, "\r", 0, '\r',
     0},
    {"ZeroFirstWithDecimals", 3, 777, [](uint8_t *v) { return pree_z_3bfixo("", 5, 1, v, kFins); }, "4.2\r", 42,
     '\r', 0},
    {"TwoBytesOverflow", 2, 1, [](uint8_t *v) { return pree_2byte("", 5, v, kFins); }, "65536\r65535\r", 65535,
     '\r', 0},
    {"PreloadedWithText", 2, 3, [](uint8_t *v) { return pree_2bfixo_c("", "99", 4, 0, v, kFins); }, "8\r", 8, '\r',
     0},
    {"HiddenEntry", 2, 3, [](uint8_t *v) { return pree_2byte_sg("", 4, v, kFins); }, "81\r", 81, '\r', 0},
    {"EightBytesBeyondTwoToThe64StartAgain", 8, 1,
     [](uint8_t *v) { return pree_8byte("", 20, v, kFins); }, "18446744073709551616\r5\r", 5, '\r', 0},
    {"EightBytesFull", 8, 1, [](uint8_t *v) { return pree_8byte("", 20, v, kFins); }, "18446744073709551615\r",
     UINT64_MAX, '\r', 0},
    {"PegaStoresZeroWhenNothingIsTyped", 2, 500,
     [](uint8_t *v) { return _2pega(v, 1, "", 5, kFins); }, "\r", 0, '\r', 0},
    {"PegaStoresWhatWasTyped", 3, 5, [](uint8_t *v) { return _3pega(v, 1, "", 8, kFins); }, "70000\r", 70000, '\r', 0},
    {"PegaStartsAgainWhenTheNumberDoesNotFit", 1, 5,
     [](uint8_t *v) { return _1pega(v, 1, "", 3, kFins); }, "300\r7\x1b", 7, 27, 0},
};

class Pree : public Entrada, public ::testing::WithParamInterface<Caso> {};

// The 9-byte buffer starts at 0xEE, so any byte past largura that changes shows a write outside
// the field. Every queued key must be used, and the global tecfim must match the returned one.
TEST_P(Pree, StoresTheTypedNumberWhenItFits) {
    const Caso &c = GetParam();
    uint8_t buffer[9];
    std::memset(buffer, 0xEE, sizeof buffer);
    grava(buffer, c.largura, c.inicial);
    teclas(c.teclas);
    EXPECT_EQ(c.chama(buffer), c.tecfim);
    EXPECT_EQ(le(buffer, c.largura), c.final);
    for (int i = c.largura; i < 9; ++i) EXPECT_EQ(buffer[i], 0xEE) << "byte " << i << " written";
    EXPECT_EQ(TECLADO_restantes(), c.restantes);
    EXPECT_EQ(tecfim, c.tecfim);
}

INSTANTIATE_TEST_SUITE_P(Familias, Pree, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// The preload is "12.50", and maximo 6 with 2 decimals leaves 4 digits before the point.
TEST_F(Entrada, PreeShowsTheValueWithItsDecimalsBeforeAnyKey) {
    uint8_t v[4];
    grava(v, 4, 1250);
    teclas("\r");
    pree_4bfixo("Q", 6, 2, v, kFins);
    // pree_janela is window 0: 3 cells at position 0.
    EXPECT_EQ(pvtest::tela().linha(0, 3), "50 ");
    EXPECT_STREQ(_JAN[0].pre_carregado, "12.50");
    EXPECT_EQ(_JAN[0].max_antes, 4);
    EXPECT_EQ(_JAN[0].max_depois, 2);
}

// The window is set back to 0 before the checks, so a failing expectation does not leave later
// tests in window 1.
TEST_F(Entrada, PreeRunsInThePreeWindow) {
    pree_janela = 5;  // window 1 of 4
    uint8_t v[2] = {};
    teclas("42\r");
    pree_2byte("N", 4, v, kFins);
    pree_janela = 0;
    EXPECT_EQ(pvtest::tela().linha(3, 13), "N         42 ");
    EXPECT_EQ(le(v, 2), 42u);
}

// 99999 needs more than 2 bytes, so pega_numerao_c restarts and stores 1. The hidden call then
// gets an empty preload with ZMODO_OCULTO set, and because its first key ends it, 1 is kept.
TEST_F(Entrada, PegaNumeraoKeepsEightBytes) {
    uint8_t v[8];
    grava(v, 8, 3);
    teclas("1.25\r");
    EXPECT_EQ(pega_numerao("", v, 7, 2, kFins, 3), '\r');
    EXPECT_EQ(le(v, 8), 125u);
    teclas("99999\r1\r");
    EXPECT_EQ(pega_numerao_c("", v, "x", 5, 0, kFins, 2), '\r');
    EXPECT_EQ(le(v, 8), 1u);
    EXPECT_STREQ(_JAN[0].pre_carregado, "x");
    teclas("\r");
    pega_numerao_sg("", v, 5, 0, kFins, 2);
    EXPECT_STREQ(_JAN[0].pre_carregado, "");
    EXPECT_EQ(_JAN[0].modo & ZMODO_OCULTO, static_cast<uint32_t>(ZMODO_OCULTO));
    EXPECT_EQ(le(v, 8), 1u);
}

}  // namespace
