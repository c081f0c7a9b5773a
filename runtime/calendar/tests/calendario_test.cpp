// Day numbers and the two-digit year pivot.
#include "pvcalendar.h"

#include <gtest/gtest.h>

namespace {

// One date and the day number expected for it; 0 marks a date that is refused.
struct DiaCase {
  int dia, mes, ano;
  int esperado;
};

TEST(Zuliano, CountsFromFirstOfJanuary1980) {
  // 1 January 1981 is day 367 because 1980 has 366 days. 1 March 1980 is 31 + 29 + 1 = 61. Day 0
  // of January 1981 is 31 December 1980, day 366. A year of two billion does not fit an int and
  // gives 0.
  const DiaCase casos[] = {
      {1, 1, 1980, 1},        {31, 12, 1980, 366},  {1, 1, 1981, 367},    {1, 1, 1985, 1828},
      {1, 3, 1980, 61},       {31, 12, 1979, 0},    {1, 1, 1979, 0},      {15, 6, 1900, 0},
      {0, 1, 1981, 366},      {1, 0, 2026, 0},      {1, 13, 2026, 0},     {1, -1, 2026, 0},
      {1, 1, 2000000000, 0},
  };
  for (const DiaCase& c : casos) {
    EXPECT_EQ(BIOSRTC_zuliano(c.dia, c.mes, c.ano), c.esperado) << c.dia << "/" << c.mes << "/" << c.ano;
  }
}

TEST(Zuliano, ConsecutiveDaysAcrossMonthAndYearEnds) {
  struct Par {
    int d1, m1, a1, d2, m2, a2;
  };
  // Each pair is one day apart across a leap February (2000), a common February (2027), the ends
  // of months and the ends of years.
  const Par pares[] = {
      {28, 2, 2000, 29, 2, 2000}, {29, 2, 2000, 1, 3, 2000}, {28, 2, 2027, 1, 3, 2027},
      {31, 12, 2026, 1, 1, 2027}, {31, 1, 2026, 1, 2, 2026}, {30, 4, 2026, 1, 5, 2026},
      {31, 12, 1980, 1, 1, 1981}, {31, 12, 2040, 1, 1, 2041},
  };
  for (const Par& p : pares) {
    EXPECT_EQ(BIOSRTC_zuliano(p.d2, p.m2, p.a2) - BIOSRTC_zuliano(p.d1, p.m1, p.a1), 1)
        << p.d1 << "/" << p.m1 << "/" << p.a1;
  }
}

TEST(Zuliano, EveryFourthYearIsLeapWithoutCenturyRule) {
  // 2100 counts as a leap year because only divisibility by 4 is checked, so 28 February and 1
  // March are two days apart.
  EXPECT_EQ(BIOSRTC_zuliano(1, 3, 2100) - BIOSRTC_zuliano(28, 2, 2100), 2);
  EXPECT_EQ(BIOSRTC_zuliano(1, 1, 2027) - BIOSRTC_zuliano(1, 1, 2026), 365);
  EXPECT_EQ(BIOSRTC_zuliano(1, 1, 2029) - BIOSRTC_zuliano(1, 1, 2028), 366);
}

TEST(AnoComQuatro, PivotAt41) {
  // 40 is the last year read as 20xx and 41 the first read as 19xx. Values outside 0..99, such as
  // 100, 2026 and -1, come back unchanged.
  const int casos[][2] = {{0, 2000}, {26, 2026}, {40, 2040}, {41, 1941}, {99, 1999},
                          {100, 100}, {2026, 2026}, {-1, -1}};
  for (const auto& c : casos) {
    EXPECT_EQ(BIOSRTC_ano_com_quatro(c[0]), c[1]) << c[0];
  }
  EXPECT_EQ(BIOSRTC_ano_da_virada(), 41);
}

}  // namespace
