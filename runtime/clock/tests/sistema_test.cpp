// The system time functions with the caller's buffers, under TZ=BRT3.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pvclock.h"
#include "relogio_falso.h"

namespace {

using Agora = relogio_falso::Teste;

// The date and time fields of a broken-down time, month 1..12 and four-digit year.
void confere(const struct tm& t, int ano, int mes, int dia, int hora, int minuto, int segundo) {
  // tm_year counts from 1900 and tm_mon from 0, so both are converted before comparing.
  EXPECT_EQ(t.tm_year + 1900, ano);
  EXPECT_EQ(t.tm_mon + 1, mes);
  EXPECT_EQ(t.tm_mday, dia);
  EXPECT_EQ(t.tm_hour, hora);
  EXPECT_EQ(t.tm_min, minuto);
  EXPECT_EQ(t.tm_sec, segundo);
}

// Under TZ=BRT3, local time is three hours behind UTC, so instant 0 is 21:00 on 31 December 1969
// locally.
TEST(Sistema, ConvertsIntoTheCallersBuffers) {
  const time_t zero = 0;
  struct tm utc;
  ASSERT_EQ(BIOSRTC_gmtime(&zero, &utc), &utc);
  confere(utc, 1970, 1, 1, 0, 0, 0);
  struct tm local;
  ASSERT_EQ(BIOSRTC_localtime(&zero, &local), &local);
  confere(local, 1969, 12, 31, 21, 0, 0);
  char texto[26];
  ASSERT_EQ(BIOSRTC_asctime(&utc, texto), texto);
  // asctime pads the day of the month with a space. The 25 characters plus '\0' fill the 26-byte
  // buffer exactly.
  EXPECT_STREQ(texto, "Thu Jan  1 00:00:00 1970\n");
  ASSERT_EQ(BIOSRTC_ctime(&zero, texto), texto);
  EXPECT_STREQ(texto, "Wed Dec 31 21:00:00 1969\n");
}

// Each wrapper must return null when either argument is null, and the current-time forms when out
// is null.
TEST(Sistema, NullArgumentsGiveNull) {
  const time_t zero = 0;
  struct tm t{};
  char texto[26];
  EXPECT_EQ(BIOSRTC_gmtime(nullptr, &t), nullptr);
  EXPECT_EQ(BIOSRTC_gmtime(&zero, nullptr), nullptr);
  EXPECT_EQ(BIOSRTC_localtime(nullptr, &t), nullptr);
  EXPECT_EQ(BIOSRTC_localtime(&zero, nullptr), nullptr);
  EXPECT_EQ(BIOSRTC_asctime(nullptr, texto), nullptr);
  EXPECT_EQ(BIOSRTC_asctime(&t, nullptr), nullptr);
  EXPECT_EQ(BIOSRTC_ctime(nullptr, texto), nullptr);
  EXPECT_EQ(BIOSRTC_ctime(&zero, nullptr), nullptr);
  EXPECT_EQ(BIOSRTC_agora_gmtime(nullptr), nullptr);
  EXPECT_EQ(BIOSRTC_agora_localtime(nullptr), nullptr);
}

TEST_F(Agora, BreaksDownTheCurrentTimeAcrossTheYearEnd) {
  relogio_falso::fixa_e_confere("2026-12-31 23:59:58");
  struct tm local;
  ASSERT_EQ(BIOSRTC_agora_localtime(&local), &local);
  confere(local, 2026, 12, 31, 23, 59, 58);
  struct tm utc;
  ASSERT_EQ(BIOSRTC_agora_gmtime(&utc), &utc);
  // Adding three hours to local 23:59:58 on 31 December 2026 crosses the year end, giving 02:59:58
  // on 1 January 2027 in UTC.
  confere(utc, 2027, 1, 1, 2, 59, 58);
}

}  // namespace
