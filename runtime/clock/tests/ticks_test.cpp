// 55 ms ticks, polled delays, the millisecond counter and the millisecond timers.
#include <chrono>

#include <gtest/gtest.h>

#include "pvclock.h"
#include "pvtest_biblioteca_nova.h"
#include "relogio_falso.h"

namespace {

using Ticks = relogio_falso::Teste;
using Contador = relogio_falso::Teste;

TEST_F(Ticks, CountFrom55MsStepsSinceTheFirstReadingSecond) {
  pvtest::BibliotecaNova clock("libpvclock");
  auto ticks = clock.simbolo<uint32_t (*)()>("BIOSRTC_ticks");
  ASSERT_NE(ticks, nullptr);
  const time_t base = relogio_falso::fixa_e_confere("2026-12-31 23:59:59");
  relogio_falso::fixa_depois(base, 999);
  // The first reading sets the base to its whole second, so the count stays below 19 until the second changes.
  EXPECT_EQ(ticks(), 18u);
  const struct {
    int64_t ms;
    uint32_t esperado;
  } casos[] = {{0, 0}, {54, 0}, {55, 1}, {1000, 18}, {1100, 20}, {13750, 250}, {60000, 1090}, {-5000, 0}};
  for (const auto& c : casos) {
    relogio_falso::fixa_depois(base, c.ms);
    EXPECT_EQ(ticks(), c.esperado) << c.ms << " ms";
  }
}

// The delays of a fresh copy of the library, whose ticks count from the first reading of the test itself.
class RetardoNovo : public relogio_falso::Teste {
 protected:
  pvtest::BibliotecaNova clock_{"libpvclock"};
  uint32_t (*ticks_)() = clock_.simbolo<uint32_t (*)()>("BIOSRTC_ticks");
  void (*comeca_)(BIOSRTC_RETARDO*, int) = clock_.simbolo<void (*)(BIOSRTC_RETARDO*, int)>("BIOSRTC_retardo_comeca");
  int (*terminou_)(BIOSRTC_RETARDO*) = clock_.simbolo<int (*)(BIOSRTC_RETARDO*)>("BIOSRTC_retardo_terminou");

  void SetUp() override { ASSERT_TRUE(ticks_ != nullptr && comeca_ != nullptr && terminou_ != nullptr); }

  // Sets the tick base at base, then starts a delay of 20 ticks a minute later.
  BIOSRTC_RETARDO comeca_um_minuto_depois(time_t base) {
    EXPECT_EQ(ticks_(), 0u);
    relogio_falso::fixa_depois(base, 60000);
    BIOSRTC_RETARDO r;
    comeca_(&r, 20);
    return r;
  }
};

// Starts a delay with the clock held at base and reads it at whole steps of 55 ms from there.
struct Caso {
  int limite;
  int dura;  // ticks until it has run out
};

TEST_F(RetardoNovo, RunsOutAfterItsLimitInTicks) {
  const Caso casos[] = {{0, 0}, {1, 1}, {18, 18}, {250, 250}, {255, 250}, {300, 44}, {256, 0}, {-1, 250}};
  const time_t base = relogio_falso::fixa_e_confere("2027-01-01 00:00:00");
  for (const Caso& c : casos) {
    relogio_falso::fixa_depois(base, 0);
    BIOSRTC_RETARDO r;
    comeca_(&r, c.limite);
    if (c.dura == 0) {
      EXPECT_EQ(terminou_(&r), 1) << c.limite;
      continue;
    }
    EXPECT_EQ(terminou_(&r), 0) << c.limite;
    relogio_falso::fixa_depois(base, (c.dura - 1) * 55);
    EXPECT_EQ(terminou_(&r), 0) << c.limite;
    EXPECT_EQ(r.passados, c.dura - 1) << c.limite;
    relogio_falso::fixa_depois(base, c.dura * 55);
    EXPECT_EQ(terminou_(&r), 1) << c.limite;
    EXPECT_EQ(terminou_(&r), 1) << c.limite;
  }
}

TEST_F(RetardoNovo, LimitAboveTheMaximumInTheRecordIsCut) {
  const time_t base = relogio_falso::fixa_e_confere("2027-01-01 00:00:00");
  BIOSRTC_RETARDO r;
  comeca_(&r, 10);
  r.limite = 251;
  relogio_falso::fixa_depois(base, 249 * 55);
  EXPECT_EQ(terminou_(&r), 0);
  EXPECT_EQ(r.limite, 250);
  relogio_falso::fixa_depois(base, 250 * 55);
  EXPECT_EQ(terminou_(&r), 1);
}

TEST_F(RetardoNovo, ClockGoingBackWaitsOutTheRestFromThere) {
  const time_t base = relogio_falso::fixa_e_confere("2026-12-31 23:00:00");
  BIOSRTC_RETARDO r = comeca_um_minuto_depois(base);
  relogio_falso::fixa_depois(base, 60000 + 5 * 55);
  EXPECT_EQ(terminou_(&r), 0);
  // Back 30 s: 15 ticks are still to wait, counted from the reading after the step back.
  relogio_falso::fixa_depois(base, 30000);
  EXPECT_EQ(terminou_(&r), 0);
  EXPECT_EQ(r.limite, 15);
  relogio_falso::fixa_depois(base, 30000 + 14 * 55);
  EXPECT_EQ(terminou_(&r), 0);
  relogio_falso::fixa_depois(base, 30000 + 15 * 55);
  EXPECT_EQ(terminou_(&r), 1);
}

TEST_F(RetardoNovo, ClockGoingBackAfterTheLimitWasSeenHasRunOut) {
  const time_t base = relogio_falso::fixa_e_confere("2026-12-31 23:00:00");
  BIOSRTC_RETARDO r = comeca_um_minuto_depois(base);
  r.passados = 20;
  relogio_falso::fixa_depois(base, 30000);
  EXPECT_EQ(terminou_(&r), 1);
}

TEST(RetardoReal, WaitsItsTicksOnTheRealClock) {
  relogio_falso::solta();
  BIOSRTC_RETARDO r;
  const auto comeco = std::chrono::steady_clock::now();
  BIOSRTC_retardo_comeca(&r, 4);
  while (BIOSRTC_retardo_terminou(&r) == 0) {
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - comeco).count();
  EXPECT_GE(ms, 3 * 55 - 5);
}

TEST(RetardoNulo, NullRecordHasRunOut) {
  BIOSRTC_retardo_comeca(nullptr, 10);
  EXPECT_EQ(BIOSRTC_retardo_terminou(nullptr), 1);
}

TEST_F(Contador, ReadsTheMillisecondsOfTheSecond) {
  const time_t base = relogio_falso::fixa_e_confere("2027-01-01 00:00:00");
  relogio_falso::fixa_depois(base, 999);
  BIOSRTC_ms_divisor = 0;
  EXPECT_EQ(BIOSRTC_le_contador_0(), 999);
  EXPECT_EQ(BIOSRTC_ms_divisor, 0);
  EXPECT_EQ(BIOSRTC_ms_le_contador(), 999);
  EXPECT_EQ(BIOSRTC_ms_divisor, 1);
  BIOSRTC_ms_divisor = 7;
  relogio_falso::fixa_depois(base, 1000);
  EXPECT_EQ(BIOSRTC_ms_le_contador(), 0);
  EXPECT_EQ(BIOSRTC_ms_divisor, 7);
}

TEST_F(Contador, TimerCountsPollsThatSeeANewReading) {
  const time_t base = relogio_falso::fixa_e_confere("2027-01-01 00:00:00");
  relogio_falso::fixa_depois(base, 100);
  BIOSRTC_1MSTIMER t;
  EXPECT_EQ(BIOSRTC_1mstimer_inicia(&t, 3), 100);
  EXPECT_EQ(t.contagem, 3);
  EXPECT_EQ(t.leitura, 100);
  // However long the clock stands still, the same reading counts nothing.
  EXPECT_EQ(BIOSRTC_1mstimer_estourou(&t), 0);
  relogio_falso::fixa_depois(base, 5000);
  EXPECT_EQ(BIOSRTC_1mstimer_estourou(&t), 0);
  EXPECT_EQ(BIOSRTC_1mstimer_estourou(&t), 0);
  relogio_falso::fixa_depois(base, 5100);
  EXPECT_EQ(BIOSRTC_1mstimer_estourou(&t), 0);
  EXPECT_EQ(t.contagem, 1);
  EXPECT_EQ(BIOSRTC_1mstimer_estourou(&t), 0);
  relogio_falso::fixa_depois(base, 5101);
  EXPECT_EQ(BIOSRTC_1mstimer_estourou(&t), 1);
  EXPECT_EQ(t.contagem, 0);
  EXPECT_EQ(BIOSRTC_1mstimer_estourou(&t), 1);
}

TEST_F(Contador, TimerCountIsKeptWithinTwoAnd65535) {
  relogio_falso::fixa("2027-01-01 00:00:00", 321);
  const int casos[][2] = {{0, 2}, {1, 2}, {-7, 2}, {2, 2}, {65535, 65535}, {70000, 65535}};
  for (const auto& c : casos) {
    BIOSRTC_1MSTIMER t{};
    EXPECT_EQ(BIOSRTC_1mstimer_inicia(&t, c[0]), 321);
    EXPECT_EQ(t.contagem, c[1]) << c[0];
  }
  EXPECT_EQ(BIOSRTC_1mstimer_inicia(nullptr, 5), 321);
  EXPECT_EQ(BIOSRTC_1mstimer_estourou(nullptr), 1);
}

TEST(TimerReal, RunsOutOnTheRealClock) {
  relogio_falso::solta();
  BIOSRTC_1MSTIMER t;
  BIOSRTC_1mstimer_inicia(&t, 3);
  // Spins until it runs out: a timer that never does leaves the test to its time-out.
  while (BIOSRTC_1mstimer_estourou(&t) == 0) {
  }
  EXPECT_EQ(BIOSRTC_1mstimer_estourou(&t), 1);
  BIOSRTC_encerra_leitor();
}

}  // namespace
