// Tests of the VALOR4M arithmetic, cutting and rounding.
#include "pvvalue4.h"

#include "pvtest_valor.h"

#include <gtest/gtest.h>

using pvtest::grava;
using pvtest::unidades;

namespace {

// Checks the VALOR4M arithmetic on amounts written and read as raw unit counts by pvtest::grava
// and unidades, against results worked out by hand. Each rounding case runs the amount through
// both arredonda and trunca, and the last test changes VALOR4M_fixo and must put it back to 4 for
// the tests after it.
TEST(Fixo, StartsWithFourStoredDecimals) {
    EXPECT_EQ(VALOR4M_fixo, 4);
    EXPECT_EQ(VALOR4M_aponta_fixo(), &VALOR4M_fixo);
}

TEST(Arithmetic, BehavesAsTheValorOperations) {
    VALOR4M a, b, r;
    grava(a, 250);
    grava(b, 300);
    VALOR4M_op_mais(r, a, b);
    EXPECT_EQ(unidades(r), 550);
    VALOR4M_op_menos(r, a, b);
    EXPECT_EQ(unidades(r), -50);
    VALOR4M_op_vezes(r, a, b);
    // 250 × 300 / 100 = 750, and below 250 × 100 / 300 = 83.33 is cut to 83.
    EXPECT_EQ(unidades(r), 750);
    VALOR4M_op_divide(r, a, b);
    EXPECT_EQ(unidades(r), 83);
    grava(b, 0);
    VALOR4M_op_divide(r, a, b);
    EXPECT_EQ(unidades(r), 0);
    VALOR4M_copia(r, a);
    VALOR4M_soma(r, a);
    EXPECT_EQ(unidades(r), 500);
    VALOR4M_subtrai(r, a);
    EXPECT_EQ(unidades(r), 250);
    EXPECT_EQ(VALOR4M_comp(r, a), 0);
    VALOR4M_inverte_sinal(r);
    // comp gives -1 for -250 against 250, and se_zero gives -1 for a negative amount.
    EXPECT_EQ(VALOR4M_comp(r, a), -1);
    EXPECT_EQ(VALOR4M_se_zero(r), -1);
}

TEST(Arithmetic, LongsBytesPercentagesAndShifts) {
    VALOR4M v, r;
    VALOR4M_atr_long(v, -1);
    EXPECT_EQ(VALOR4M_se_zero(v), -1);
    VALOR4M_atr_long(v, 12345);
    VALOR4M_som_long(r, v, 5);
    EXPECT_EQ(unidades(r), 12350);
    VALOR4M_sub_long(r, v, 45);
    EXPECT_EQ(unidades(r), 12300);
    VALOR4M_mul_long(r, v, -2);
    EXPECT_EQ(unidades(r), -24690);
    int32_t resto = 0;
    VALOR4M_div_long(r, &resto, v, -100);
    EXPECT_EQ(unidades(r), -123);
    // 12345 / -100 cuts toward zero to -123, leaving remainder 45 with the dividend's sign.
    EXPECT_EQ(resto, 45);
    VALOR4M_div_long(r, &resto, v, 0);
    EXPECT_EQ(unidades(r), 0);
    EXPECT_EQ(resto, 0);
    VALOR4M_mul_byte(r, v, 200);
    EXPECT_EQ(unidades(r), 2469000);
    EXPECT_EQ(VALOR4M_div_byte(r, v, 100), 45);
    EXPECT_EQ(unidades(r), 123);
    EXPECT_EQ(VALOR4M_div_byte(r, v, 0), 0);
    EXPECT_EQ(unidades(r), 0);
    VALOR4M_porc_mul(r, v, 1250);
    // 12345 × 1250 / 10000 = 1543.125, cut to 1543; porc_div below gives 12345 × 10000 / 50000 =
    // 2469.
    EXPECT_EQ(unidades(r), 1543);
    VALOR4M b;
    grava(b, 50000);
    int32_t parte = 0;
    VALOR4M_porc_div(&parte, v, b);
    EXPECT_EQ(parte, 2469);
    grava(r, -3);
    VALOR4M_shift_direita(r);
    // Halving -3 gives -2, rounding down as an arithmetic shift does.
    EXPECT_EQ(unidades(r), -2);
    VALOR4M_shift_esquerda(r);
    EXPECT_EQ(unidades(r), -4);
}

struct CasoArredonda {
    int64_t antes;
    int casas;
    int64_t arredondado;
    int64_t cortado;
};

TEST(Rounding, CutsAndRoundsHalfAwayFromZero) {
    // Each row gives the amount, the decimals, the rounded result and the cut result; decimals 4,
    // 5 and -1 leave the amount unchanged.
    const CasoArredonda casos[] = {
        {12350, 2, 12400, 12300},  {-12350, 2, -12400, -12300}, {12349, 1, 12000, 12000},
        {12500, 1, 13000, 12000},  {-12500, 1, -13000, -12000}, {12345, 4, 12345, 12345},
        {12345, 5, 12345, 12345},  {15000, 0, 20000, 10000},    {-4999, 0, 0, 0},
        {12345, 3, 12350, 12340},  {12345, -1, 12345, 12345},
    };
    for (const auto &c : casos) {
        VALOR4M v;
        grava(v, c.antes);
        VALOR4M_arredonda(v, c.casas);
        EXPECT_EQ(unidades(v), c.arredondado) << c.antes << " " << c.casas;
        grava(v, c.antes);
        VALOR4M_trunca(v, c.casas);
        EXPECT_EQ(unidades(v), c.cortado) << c.antes << " " << c.casas;
    }
}

TEST(Rounding, FollowsTheStoredDecimals) {
    *VALOR4M_aponta_fixo() = 3;
    VALOR4M v;
    grava(v, 1235);
    VALOR4M_arredonda(v, 2);
    EXPECT_EQ(unidades(v), 1240);
    VALOR4M_fixo = 4;
}

}  // namespace
