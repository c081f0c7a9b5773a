// Tests of the digit and rounding tables and of the arithmetic on doubles passed by address.
#include "pvfloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The accessors return the addresses of the exported tables themselves. The digit table holds 0
// through 10 as doubles. The rounding table holds 1.0 at index 0 and 5×10^-n at each index n from
// 1 upward.
TEST(Tables, HoldTheDigitsAndTheRoundingIncrements) {
    ASSERT_EQ(_dz_aponta_digitos(), _dz_digitos);
    ASSERT_EQ(_dz_aponta_arredond(), _dz_arredond);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(_dz_digitos[i], static_cast<double>(i));
    EXPECT_EQ(_dz_arredond[0], 1.0);
    EXPECT_EQ(_dz_arredond[1], 0.5);
    EXPECT_EQ(_dz_arredond[2], 0.05);
    EXPECT_EQ(_dz_arredond[16], 5e-16);
}

// One row of the operation table. All four binary operations share this signature: the result
// pointer comes first, then the two operands, and the result pointer is returned.
struct CasoOperacao {
    double *(*operacao)(double *, const double *, const double *);
    double a, b, esperado;
};

TEST(Arithmetic, OperationsWriteThroughTheFirstArgumentAndReturnIt) {
    const CasoOperacao casos[] = {
        {_dz_op_mais, 1.5, 2.25, 3.75},
        {_dz_op_menos, 1.5, 2.25, -0.75},
        {_dz_op_vezes, 1.5, -4.0, -6.0},
        {_dz_op_divide, 7.0, 2.0, 3.5},
        {_dz_op_divide, 1.0, 0.0, std::numeric_limits<double>::infinity()},
        {_dz_op_divide, -1.0, 0.0, -std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : casos) {
        // out is reset for each row, so a value left by the previous row cannot make a later row
        // pass.
        double out = 0;
        EXPECT_EQ(c.operacao(&out, &c.a, &c.b), &out);
        EXPECT_EQ(out, c.esperado) << c.a << " " << c.b;
    }
    // 0/0 is checked with isnan because NaN never compares equal to itself, so EXPECT_EQ against a
    // NaN would always fail.
    const double zero = 0.0;
    double out = 0;
    EXPECT_TRUE(std::isnan(*_dz_op_divide(&out, &zero, &zero)));
}

TEST(Arithmetic, ResultMayBeAnOperand) {
    double a = 2.0;
    // All three pointers name the same double, so getting 4.0 shows that both operands are read
    // before the result is stored.
    _dz_op_vezes(&a, &a, &a);
    EXPECT_EQ(a, 4.0);
}

// 1 + 2^-53 + 2^-80 rounds to 1 + 2^-53 in the extended format and from there, a tie, to 1.0; rounded
// straight to a double it would give 1 + 2^-52.
TEST(Arithmetic, RoundsThroughTheExtendedFormatOnEveryTarget) {
    const double um = 1.0;
    // The sum spans only 28 bits, so 2^-53 + 2^-80 is held exactly in a double.
    const double pequeno = std::ldexp(1.0, -53) + std::ldexp(1.0, -80);
    double out = 0;
    _dz_op_mais(&out, &um, &pequeno);
    EXPECT_EQ(out, 1.0);
    // Subtracting the negated value takes the path through _dz_op_menos and must round the same
    // way, to 1.0.
    const double menos = -pequeno;
    _dz_op_menos(&out, &um, &menos);
    EXPECT_EQ(out, 1.0);
}

TEST(Arithmetic, OperandsMayBeUnaligned) {
    // The buffer is aligned to 8 and every field starts at offset 1, so each of the three doubles
    // sits at an address that is not a multiple of 8. The test writes and reads them only by
    // memcpy.
    alignas(8) unsigned char registro[3 * sizeof(double) + 1];
    const double a = 1.25;
    const double b = 3.0;
    std::memcpy(registro + 1 + sizeof(double), &a, sizeof a);
    std::memcpy(registro + 1 + 2 * sizeof(double), &b, sizeof b);
    auto campo = [&](int i) { return reinterpret_cast<double *>(registro + 1 + i * sizeof(double)); };
    _dz_op_vezes(campo(0), campo(1), campo(2));
    double out;
    std::memcpy(&out, registro + 1, sizeof out);
    EXPECT_EQ(out, 3.75);
}

TEST(Compare, GivesTheSignAndZeroForNotANumber) {
    const double um = 1.0, dois = 2.0, nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(_dz_compara(&dois, &um), 1);
    EXPECT_EQ(_dz_compara(&um, &dois), -1);
    EXPECT_EQ(_dz_compara(&um, &um), 0);
    // A NaN operand gives 0, the same as equal operands, so a 0 result alone does not prove
    // equality.
    EXPECT_EQ(_dz_compara(&nan, &um), 0);
    EXPECT_EQ(_dz_compara(&um, &nan), 0);
}

TEST(Invert, FlipsTheSignBitAndTwiceGivesTheValueBack) {
    double v = 2.5;
    EXPECT_EQ(_dz_op_inverte(&v), &v);
    EXPECT_EQ(v, -2.5);
    _dz_op_inverte(&v);
    EXPECT_EQ(v, 2.5);
    double zero = 0.0;
    // Inverting 0.0 gives -0.0, which compares equal to 0.0, so only signbit can show the flip.
    _dz_op_inverte(&zero);
    EXPECT_TRUE(std::signbit(zero));
}

TEST(ToInt, TruncatesTowardZeroAndMarksWhatDoesNotFit) {
    const struct {
        double v;
        int esperado;
    } casos[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {2147483647.9, 2147483647},
        {-2147483648.9, INT32_MIN},
        {2147483648.0, INT32_MIN},
        {-1e20, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
    };
    // INT32_MIN is returned both for a true -2147483648 (from -2147483648.9 truncated) and for
    // every value that does not fit, including infinity and NaN.
    for (const auto &c : casos) EXPECT_EQ(_dz_dtoi(&c.v), c.esperado) << c.v;
}

TEST(Assign, CopiesTheEightBytes) {
    const double origem = -123.5;
    double destino = 0;
    _dz_atribui(&destino, &origem);
    EXPECT_EQ(destino, -123.5);
}

}  // namespace
