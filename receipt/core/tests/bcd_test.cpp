// Packed BCD arithmetic: products rounding halves to even, quotients, wrapping sums and differences, counters
// that never read zero, conversions and the integrity sum.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "bcd.h"

namespace {

using ktrcb::bcd_para_u64;
using ktrcb::u64_para_bcd;

// Round-trips through n-byte BCD so the cases can be written as plain integers.
uint64_t multiplica(uint64_t a, uint64_t b, int n, int arredonda) {
  uint8_t x[8], y[8], r[8];
  u64_para_bcd(x, a, n);
  u64_para_bcd(y, b, n);
  ktrcb::bcd_multiplica(r, x, y, n, arredonda);
  return bcd_para_u64(r, n);
}

uint64_t divide(uint64_t a, uint64_t b, int n) {
  uint8_t x[8], y[8], r[8];
  u64_para_bcd(x, a, n);
  u64_para_bcd(y, b, n);
  ktrcb::bcd_divide(r, x, y, n);
  return bcd_para_u64(r, n);
}

struct Produto {
  uint64_t a, b;
  int n, arredonda;
  uint64_t esperado;
};

class BcdMultiplica : public ::testing::TestWithParam<Produto> {};

// The product loses its six lowest digits: 2500000 x 1 is 2.5, rounded to 2, while 2500001 gives 3
// and 3500000 gives 4; with arredonda 0 it truncates, so 2999999 gives 2.
TEST_P(BcdMultiplica, DropsSixDigitsRoundingHalvesToEven) {
  const Produto &p = GetParam();
  EXPECT_EQ(multiplica(p.a, p.b, p.n, p.arredonda), p.esperado);
}

// With two bytes, 9999 x 9999 = 99980001 is 99.980001, kept as 99 truncated or 100 rounded; the
// last case keeps the low 16 digits of 99999999999999980000000000.
INSTANTIATE_TEST_SUITE_P(
    Casos, BcdMultiplica,
    ::testing::Values(Produto{500000, 1, 8, 1, 0}, Produto{1500000, 1, 8, 1, 2}, Produto{2500000, 1, 8, 1, 2},
                      Produto{2500001, 1, 8, 1, 3}, Produto{3500000, 1, 8, 1, 4}, Produto{1510000, 1, 8, 1, 2},
                      Produto{1490000, 1, 8, 1, 1}, Produto{2500000, 1, 8, 0, 2}, Produto{2999999, 1, 8, 0, 2},
                      // 12.34 x 33.3333% of a total: 1234 x 333333 / 10^6 = 411.33 -> 411
                      Produto{1234, 333333, 8, 1, 411},
                      // Digits beyond the result's bytes are lost.
                      Produto{9999, 9999, 2, 0, 99}, Produto{9999, 9999, 2, 1, 100}, Produto{99999999999, 1, 8, 1, 100000},
                      Produto{9999999999999999, 9999999999999999, 8, 0, 9999980000000000}),
    [](const ::testing::TestParamInfo<Produto> &i) { return std::to_string(i.index); });

struct Quociente {
  uint64_t a, b;
  int n;
  uint64_t esperado;
};

class BcdDivide : public ::testing::TestWithParam<Quociente> {};

// With eight bytes the quotient carries six decimals, truncated: 1/3 gives 333333, 2/3 gives
// 666666 and a zero divisor gives 0. Six bytes keep two decimals (1/3 gives 33) and four bytes
// drop two digits (1000000/3 gives 3333).
TEST_P(BcdDivide, TruncatedQuotientScaledByAPowerOf100) {
  const Quociente &q = GetParam();
  EXPECT_EQ(divide(q.a, q.b, q.n), q.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, BcdDivide,
                         ::testing::Values(Quociente{1, 3, 8, 333333}, Quociente{200, 600, 8, 333333},
                                           Quociente{1000, 1000, 8, 1000000}, Quociente{2, 3, 8, 666666},
                                           Quociente{0, 5, 8, 0}, Quociente{5, 0, 8, 0},
                                           Quociente{1, 3, 6, 33}, Quociente{1000000, 3, 4, 3333},
                                           Quociente{9999999999999999, 1, 8, 9999999999000000}),
                         [](const ::testing::TestParamInfo<Quociente> &i) { return std::to_string(i.index); });

// Three bytes hold six digits, so 999999 + 2 gives 1, and 2 - 999999 is 1000002 - 999999 = 3.
TEST(Bcd, SumsAndDifferencesWrapInTheirBytes) {
  uint8_t a[3], b[3], r[3];
  u64_para_bcd(a, 999999, 3);
  u64_para_bcd(b, 2, 3);
  ktrcb::bcd_soma(r, a, b, 3);
  EXPECT_EQ(bcd_para_u64(r, 3), 1u);
  ktrcb::bcd_subtrai(r, b, a, 3);  // 2 - 999999 wraps to its ten's complement
  EXPECT_EQ(bcd_para_u64(r, 3), 3u);
  u64_para_bcd(a, 123456, 3);
  u64_para_bcd(b, 98765, 3);
  ktrcb::bcd_soma(r, a, b, 3);
  EXPECT_EQ(bcd_para_u64(r, 3), 222221u);
  ktrcb::bcd_subtrai(r, a, b, 3);
  EXPECT_EQ(bcd_para_u64(r, 3), 24691u);
}

// The counter steps from 999999 to 1 and from 0 to 1, skipping zero.
TEST(Bcd, ACounterIsNeverZeroAfterItIsRaised) {
  struct {
    uint64_t antes, depois;
  } casos[] = {{999999, 1}, {0, 1}, {9, 10}, {199999, 200000}};
  for (const auto &c : casos) {
    uint8_t v[3];
    u64_para_bcd(v, c.antes, 3);
    ktrcb::bcd_incrementa_contador(v, 3);
    EXPECT_EQ(bcd_para_u64(v, 3), c.depois) << c.antes;
  }
  uint8_t v[2] = {0x99, 0x99};
  ktrcb::bcd_incrementa(v, 2);  // the plain increment wraps to zero
  EXPECT_EQ(v[0] | v[1], 0);
}

// Each nibble becomes one character, so non-digit nibbles show as 'A'-'F'; bcd_valido gives 1 when
// any nibble in its length is above 9, so 0x3A and 0xA0 fail and 0x12 passes; so_digitos gives 0
// for all digits.
TEST(Bcd, TextsAndValidity) {
  char t[8] = {};
  const uint8_t v[3] = {0x12, 0x3A, 0xF0};
  ktrcb::bcd_para_texto(t, v, 3);
  EXPECT_EQ(std::string(t, 6), "123AF0");
  uint8_t b[3];
  ktrcb::texto_para_bcd(b, "12x4Af", 3);  // neither a digit nor 'A'..'F' counts as 15
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(b[1], 0xF4);
  EXPECT_EQ(b[2], 0xAF);
  EXPECT_EQ(ktrcb::bcd_valido(v, 1), 0);
  EXPECT_EQ(ktrcb::bcd_valido(v, 2), 1);
  const uint8_t alto[1] = {0xA0};
  EXPECT_EQ(ktrcb::bcd_valido(alto, 1), 1);
  EXPECT_EQ(ktrcb::so_digitos("0123", 4), 0);
  EXPECT_EQ(ktrcb::so_digitos("1a", 2), 1);
  uint8_t n[2];
  ktrcb::int_para_bcd2(n, 1234);
  EXPECT_EQ(ktrcb::bcd2_para_int(n), 1234);
  EXPECT_EQ(ktrcb::bcd_byte_para_int(0x59), 59);
}

// An n below 100 drops leading zeros, keeping one for zero; n plus 100 turns them into blanks and
// keeps the full width, as in "   7".
struct SemZeros {
  uint64_t valor;
  int bytes, n;
  const char *esperado;
};

class BcdSemZeros : public ::testing::TestWithParam<SemZeros> {};

TEST_P(BcdSemZeros, LeadingZerosDroppedOrBlanked) {
  uint8_t v[8];
  u64_para_bcd(v, GetParam().valor, GetParam().bytes);
  char t[32];
  const int n = ktrcb::bcd_sem_zeros(t, v, GetParam().n);
  EXPECT_EQ(std::string(t, static_cast<size_t>(n)), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, BcdSemZeros,
                         ::testing::Values(SemZeros{7, 2, 2, "7"}, SemZeros{0, 2, 2, "0"}, SemZeros{1020, 3, 3, "1020"},
                                           SemZeros{7, 2, 102, "   7"}, SemZeros{0, 2, 102, "   0"},
                                           SemZeros{123456, 3, 103, "123456"}),
                         [](const ::testing::TestParamInfo<SemZeros> &i) { return std::to_string(i.index); });

// Bytes compare from the first, so 0x1000 is above 0x0999; results are -1, 0 or 1.
TEST(Bcd, ComparesByBytes) {
  const uint8_t a[2] = {0x10, 0x00}, b[2] = {0x09, 0x99};
  EXPECT_EQ(ktrcb::bcd_compara(a, b, 2), 1);
  EXPECT_EQ(ktrcb::bcd_compara(b, a, 2), -1);
  EXPECT_EQ(ktrcb::bcd_compara(a, a, 2), 0);
  EXPECT_EQ(ktrcb::bcd_nao_zero(a, 2), 1);
}

// An empty range gives the seed 0xCAFE; setting one byte to 1 every 97 positions over 1076 bytes
// must change the sum each time.
TEST(Bcd, AnyChangedByteChangesTheIntegritySum) {
  uint8_t bytes[1076] = {};
  const uint16_t base = ktrcb::soma_bytes(bytes, sizeof bytes);
  EXPECT_EQ(ktrcb::soma_bytes(bytes, 0), 0xCAFE);
  for (size_t i = 0; i < sizeof bytes; i += 97) {
    bytes[i] = 1;
    EXPECT_NE(ktrcb::soma_bytes(bytes, sizeof bytes), base) << i;
    bytes[i] = 0;
  }
  // From 0xCAFE: 0xCAFE ^ 0x01 = 0xCAFF, rotated left by one = 0x95FF.
  const uint8_t um[1] = {1};
  EXPECT_EQ(ktrcb::soma_bytes(um, 1), 0x95FF);
}

}  // namespace
