// BCD date records, moments and second counts, with the clock held still by libfaketime.
#include <cstring>

#include <gtest/gtest.h>

#include "pvcalendar.h"
#include "pvclock.h"
#include "pvtest_biblioteca_nova.h"
#include "relogio_falso.h"

// Defined in c_header_test.c, which is compiled as C, so these tests also cover the header's C
// declarations and records.
extern "C" uint32_t pvclock_c_momento(unsigned char* data, int32_t* segundos_ftime);

namespace {

using Data = relogio_falso::Teste;

uint32_t segundos_do_dia(int h, int m, int s) {
  return static_cast<uint32_t>(h * 3600 + m * 60 + s);
}

TEST_F(Data, LeFillsSixBcdBytesOfLocalTime) {
  relogio_falso::fixa_e_confere("2026-12-31 23:59:58");
  unsigned char d[BIOSRTC_TAMANHO_DATA];
  // Filling with 0xEE shows that BIOSRTC_le writes bytes 0 to 5 only. Bytes 6 and 7 keep the fill.
  std::memset(d, 0xEE, sizeof d);
  BIOSRTC_le(d);
  const unsigned char esperado[] = {0x31, 0x12, 0x26, 0x23, 0x59, 0x58, 0xEE, 0xEE};
  EXPECT_EQ(0, std::memcmp(d, esperado, sizeof esperado));
  // A null record must be ignored without touching memory.
  BIOSRTC_le(nullptr);
}

TEST_F(Data, TempoSistemaWritesEightBytesAndReturnsTheMoment) {
  relogio_falso::fixa_e_confere("2027-03-01 07:08:09");
  unsigned char d[BIOSRTC_TAMANHO_DATA];
  std::memset(d, 0xEE, sizeof d);
  const uint32_t momento = BIOSRTC_tempo_sistema(d);
  // Unlike BIOSRTC_le, BIOSRTC_tempo_sistema writes the last two bytes as well, as zeros.
  const unsigned char esperado[] = {0x01, 0x03, 0x27, 0x07, 0x08, 0x09, 0x00, 0x00};
  EXPECT_EQ(0, std::memcmp(d, esperado, sizeof esperado));
  const uint32_t dia = static_cast<uint32_t>(BIOSRTC_zuliano(1, 3, 2027));
  // 07:08:09 is 7 * 3600 + 8 * 60 + 9 = 25689 seconds added to the day number times 86400.
  EXPECT_EQ(momento, dia * 86400u + segundos_do_dia(7, 8, 9));
  EXPECT_EQ(BIOSRTC_calc_momento(d), momento);
  // The clock is held still, so each later reading must give the same moment.
  EXPECT_EQ(BIOSRTC_tempo_sistema(nullptr), momento);
  EXPECT_EQ(BIOSRTC_instante(), momento);
}

TEST_F(Data, ServesACallerWrittenInC) {
  relogio_falso::fixa_e_confere("1996-01-01 00:00:10");
  unsigned char d[BIOSRTC_TAMANHO_DATA];
  int32_t segundos = 0;
  EXPECT_EQ(pvclock_c_momento(d, &segundos), static_cast<uint32_t>(BIOSRTC_zuliano(1, 1, 1996)) * 86400u + 10u);
  // 1996-01-01 is day 1 of the ftime count, so 00:00:10 gives 86400 + 10 = 86410.
  EXPECT_EQ(segundos, 86410);
}

TEST(CalcMomento, DecodesBcdAndWidensTheYearByThePivot) {
  struct Caso {
    unsigned char data[6];
    uint32_t esperado;
  };
  // The year byte 0x80 is 1980, whose 1 January is day 1, so midnight gives 86400. 0x40 is 2040,
  // the top of the range, and 0x00 is 2000, whose 29 February exists. 0x79 is 1979, and 0x41 is
  // 1941.
  const Caso casos[] = {
      {{0x01, 0x01, 0x80, 0x00, 0x00, 0x00}, 86400u},
      {{0x01, 0x01, 0x80, 0x23, 0x59, 0x59}, 86400u + 86399u},
      {{0x31, 0x12, 0x40, 0x12, 0x00, 0x00},
       static_cast<uint32_t>(BIOSRTC_zuliano(31, 12, 2040)) * 86400u + 43200u},
      {{0x29, 0x02, 0x00, 0x00, 0x00, 0x01}, static_cast<uint32_t>(BIOSRTC_zuliano(29, 2, 2000)) * 86400u + 1u},
      // 41 is 1941, before the day numbers begin: only the time of day is left.
      {{0x15, 0x06, 0x41, 0x10, 0x20, 0x30}, segundos_do_dia(10, 20, 30)},
      {{0x31, 0x12, 0x79, 0x00, 0x00, 0x05}, 5u},
      // A month outside 1..12 has no day number either.
      {{0x01, 0x13, 0x26, 0x00, 0x01, 0x00}, 60u},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(BIOSRTC_calc_momento(c.data), c.esperado)
        << std::hex << int{c.data[0]} << "/" << int{c.data[1]} << "/" << int{c.data[2]};
  }
  // A null record gives 0.
  EXPECT_EQ(BIOSRTC_calc_momento(nullptr), 0u);
}

// Two faked local times and the seconds expected between them.
struct Passagem {
  const char* antes;
  const char* depois;
  int segundos;
};

// Moments and ftime seconds of two faked times subtract to the seconds between them.
TEST_F(Data, SecondCountsCrossMonthAndYearEnds) {
  // The cases include leap days of 2028 and a step from 99 to 00 in the two-digit year. The year
  // pivot must keep the moments growing across that step.
  const Passagem casos[] = {
      {"2026-12-31 23:59:58", "2027-01-01 00:00:01", 3},
      {"2026-01-31 23:59:59", "2026-02-01 00:00:00", 1},
      {"2027-02-28 23:59:59", "2027-03-01 00:00:00", 1},
      {"2028-02-28 23:59:59", "2028-02-29 00:00:00", 1},
      {"2028-02-29 23:59:59", "2028-03-01 00:00:00", 1},
      {"2026-04-30 23:00:00", "2026-05-01 01:00:00", 7200},
      {"2026-12-30 12:00:00", "2027-01-02 12:00:00", 3 * 86400},
      {"1999-12-31 23:59:59", "2000-01-01 00:00:00", 1},
  };
  for (const Passagem& p : casos) {
    relogio_falso::fixa_e_confere(p.antes);
    const uint32_t momento_antes = BIOSRTC_instante();
    unsigned char data_antes[BIOSRTC_TAMANHO_DATA];
    BIOSRTC_le(data_antes);
    const int32_t ftime_antes = BIOSRTC_ftime(nullptr);
    relogio_falso::fixa_e_confere(p.depois);
    unsigned char data_depois[BIOSRTC_TAMANHO_DATA];
    BIOSRTC_le(data_depois);
    // The subtraction is unsigned, so any step backwards would show as a huge difference rather
    // than a negative one.
    EXPECT_EQ(BIOSRTC_instante() - momento_antes, static_cast<uint32_t>(p.segundos)) << p.antes;
    EXPECT_EQ(BIOSRTC_calc_momento(data_depois) - BIOSRTC_calc_momento(data_antes),
              static_cast<uint32_t>(p.segundos))
        << p.antes;
    EXPECT_EQ(BIOSRTC_ftime(nullptr) - ftime_antes, p.segundos) << p.antes;
  }
}

TEST_F(Data, TimeAddsTheFixedOffsetToTheMoment) {
  relogio_falso::fixa_e_confere("2026-06-15 12:00:00");
  time_t guardado = 0;
  const time_t t = BIOSRTC_time(&guardado);
  EXPECT_EQ(static_cast<int64_t>(t), int64_t{BIOSRTC_instante()} + 315464400);
  EXPECT_EQ(guardado, t);
  EXPECT_EQ(BIOSRTC_time(nullptr), t);
}

// The milliseconds given to fixa are expected back unchanged. fixa writes an extra half
// millisecond so that truncation cannot turn, for example, 250 into 249.
TEST_F(Data, FtimeCountsFromTheLastDayOf1995) {
  struct Caso {
    const char* quando;
    int ms_do_relogio;
    int32_t segundos;
    uint16_t ms;
  };
  // Days from 31 December 1995 to 31 December 2026, the same difference BIOSRTC_ftime computes.
  const int32_t dias_2026 = BIOSRTC_zuliano(31, 12, 2026) - BIOSRTC_zuliano(31, 12, 1995);
  const Caso casos[] = {
      {"1996-01-01 00:00:00", 250, 86400, 250},
      {"1996-01-02 00:00:01", 0, 2 * 86400 + 1, 0},
      {"2026-12-31 23:59:58", 500, dias_2026 * 86400 + 86398, 500},
      // Before 1996 only the seconds of the day are counted.
      {"1995-12-31 10:00:00", 999, 36000, 999},
      {"1990-06-15 00:00:07", 1, 7, 1},
  };
  for (const Caso& c : casos) {
    relogio_falso::fixa(c.quando, c.ms_do_relogio);
    // Both fields start at values no case expects, so the test proves that each one was written.
    BIOSRTC_FTIME t{-1, 0xFFFF};
    EXPECT_EQ(BIOSRTC_ftime(&t), c.segundos) << c.quando;
    EXPECT_EQ(t.segundos, c.segundos) << c.quando;
    EXPECT_EQ(t.milisegundos, c.ms) << c.quando;
  }
}

TEST_F(Data, FtimeExecCountsFromTheProcessFirstCall) {
  pvtest::BibliotecaNova clock("libpvclock");
  // The symbol is taken from a copy loaded through BibliotecaNova. Its first call here is expected
  // to give 0, so that copy's base must still be unset.
  auto ftime_exec = clock.simbolo<int32_t (*)(BIOSRTC_FTIME*)>("BIOSRTC_ftime_exec");
  ASSERT_NE(ftime_exec, nullptr);
  relogio_falso::fixa("2026-12-31 23:59:50", 300);
  BIOSRTC_FTIME t{-1, 0};
  EXPECT_EQ(ftime_exec(&t), 0);
  EXPECT_EQ(t.segundos, 0);
  EXPECT_EQ(t.milisegundos, 300);
  relogio_falso::fixa("2027-01-01 00:00:05", 40);
  // From 23:59:50 to 00:00:05 of the next year is 15 seconds. The milliseconds are not made
  // relative.
  EXPECT_EQ(ftime_exec(&t), 15);
  EXPECT_EQ(t.segundos, 15);
  EXPECT_EQ(t.milisegundos, 40);
  relogio_falso::fixa("2026-12-31 23:59:49");
  // One second before the base gives -1.
  EXPECT_EQ(ftime_exec(nullptr), -1);
}

}  // namespace
