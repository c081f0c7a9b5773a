// The emulated clock: its record, the elapsed-time units counted from 1996, and the order of dates and times.
#include <cstdio>
#include <fstream>
#include <string>

#include "nucleo_teste.h"

namespace {

using nucleo_teste::Nucleo;

// A nine-byte clock record (century, year, month, day, hour, minute and second in packed decimal
// digits, then two more bytes) and the units expected for it.
struct Decorrido {
  std::vector<uint8_t> relogio;
  uint32_t esperado;
};

class RelogioDecorrido : public ::testing::TestWithParam<Decorrido> {};

TEST_P(RelogioDecorrido, TwoSecondUnitsSince1996) {
  EXPECT_EQ(ktrcb::tempo_decorrido(GetParam().relogio.data()), GetParam().esperado);
}

// 1996-01-01 00:00 already gives 43200, one day of two-second units, and each day adds 43200.
// 1997-01-01 gives 367 days because 1996 is a leap year, and 2000-03-01 gives 1522, so 29 February
// 2000 is counted. The odd second of 2100-01-01 00:00:01 is dropped (37987 days exactly), and a
// time before 1996 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Datas, RelogioDecorrido,
    ::testing::Values(Decorrido{{0x20, 0x96, 0x01, 0x01, 0x00, 0x00, 0x00, 0, 0}, 43200},
                      Decorrido{{0x20, 0x97, 0x01, 0x01, 0x00, 0x00, 0x00, 0, 0}, 15854400},
                      Decorrido{{0x20, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0, 0}, 65750400},
                      Decorrido{{0x21, 0x24, 0x12, 0x18, 0x10, 0x30, 0x05, 0, 0}, 457074902},
                      Decorrido{{0x21, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0, 0}, 1641038400},
                      Decorrido{{0x20, 0x95, 0x12, 0x31, 0x23, 0x59, 0x59, 0, 0}, 0}),
    [](const ::testing::TestParamInfo<Decorrido> &i) { return std::to_string(i.index); });

// Two dates as day, month and year bytes, and the expected comparison of a with b.
struct Ordem {
  std::vector<uint8_t> a, b;
  int esperado;
};

class RelogioDatas : public ::testing::TestWithParam<Ordem> {};

TEST_P(RelogioDatas, YearsFrom91ComeBeforeYearsUpTo90) {
  EXPECT_EQ(ktrcb::compara_datas(GetParam().a.data(), GetParam().b.data()), GetParam().esperado);
  // The reversed pair must give the opposite sign.
  EXPECT_EQ(ktrcb::compara_datas(GetParam().b.data(), GetParam().a.data()), -GetParam().esperado);
}

// The month is compared before the day: 01/02/24 comes after 31/01/24.
INSTANTIATE_TEST_SUITE_P(Datas, RelogioDatas,
                         ::testing::Values(Ordem{{0x31, 0x12, 0x99}, {0x01, 0x01, 0x00}, -1},
                                           Ordem{{0x01, 0x01, 0x90}, {0x31, 0x12, 0x91}, 1},
                                           Ordem{{0x18, 0x12, 0x24}, {0x18, 0x12, 0x24}, 0},
                                           Ordem{{0x01, 0x02, 0x24}, {0x31, 0x01, 0x24}, 1},
                                           Ordem{{0x02, 0x02, 0x24}, {0x01, 0x02, 0x24}, 1}),
                         [](const ::testing::TestParamInfo<Ordem> &i) { return std::to_string(i.index); });

TEST(RelogioHoras, HourThenMinute) {
  // Hour and minute bytes: 10:59 comes before 11:00.
  const uint8_t a[2] = {0x10, 0x59}, b[2] = {0x11, 0x00}, c[2] = {0x11, 0x01};
  EXPECT_EQ(ktrcb::compara_horas(a, b), -1);
  EXPECT_EQ(ktrcb::compara_horas(c, b), 1);
  EXPECT_EQ(ktrcb::compara_horas(b, b), 0);
}

TEST(RelogioSeculo, FirstDigitsOfTheYear) {
  // As the cases show, under 0x20 year 99 is 1999 and year 00 is 2000, while under 0x21 year 24 is
  // 2024 and year 00 is 2100; a first byte of 0x19 gives 0.
  EXPECT_EQ(ktrcb::seculo_do_ano(0x20, 0x99), 19);
  EXPECT_EQ(ktrcb::seculo_do_ano(0x20, 0x00), 20);
  EXPECT_EQ(ktrcb::seculo_do_ano(0x21, 0x24), 20);
  EXPECT_EQ(ktrcb::seculo_do_ano(0x21, 0x00), 21);
  EXPECT_EQ(ktrcb::seculo_do_ano(0x19, 0x24), 0);
}

TEST_F(Nucleo, TheClockRecordFollowsTheSystemClockAndTheDaylightSavingFile) {
  // The fixture's clock, 2024-12-18 10:30:05, fills the record, which ends in two zero bytes.
  ktrcb::atualiza_relogio();
  const uint8_t *r = ktrcb::im(ktrcb::img::kRelogio);
  EXPECT_EQ(std::vector<uint8_t>(r, r + 9), (std::vector<uint8_t>{0x21, 0x24, 0x12, 0x18, 0x10, 0x30, 0x05, 0, 0}));
  // With this file in the working folder, 23:30 on 31 December becomes 00:30 on 1 January 2025.
  // The hour is added across the year end, the century byte stays 0x21 and the last byte becomes
  // 1.
  std::ofstream("Q91Q0004.XXX") << "\n";
  nucleo_teste::relogio_fixo("2024-12-31 23:30:00");
  ktrcb::atualiza_relogio();
  EXPECT_EQ(std::vector<uint8_t>(r, r + 9), (std::vector<uint8_t>{0x21, 0x25, 0x01, 0x01, 0x00, 0x30, 0x00, 0, 1}));
  nucleo_teste::relogio_fixo("2000-06-01 08:00:00");
  // The file is removed before the next update, so it adds no hour there and does not reach later
  // tests; 2000 gets the century byte 0x20 and the year 00.
  std::remove("Q91Q0004.XXX");
  ktrcb::atualiza_relogio();
  EXPECT_EQ(r[0], 0x20);
  EXPECT_EQ(r[1], 0x00);
}

}  // namespace
