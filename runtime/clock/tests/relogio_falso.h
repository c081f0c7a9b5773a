// Holds the clock still at a chosen local time through libfaketime, which the test runner preloads and points
// at faketime.rc in the test's working folder.
#ifndef PVCLOCK_TESTS_RELOGIO_FALSO_H
#define PVCLOCK_TESTS_RELOGIO_FALSO_H

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

namespace relogio_falso {

// Stops the clock at a local time written "YYYY-MM-DD HH:MM:SS", ms milliseconds after its second. Half a
// millisecond more is written, since libfaketime reads the fraction as a floating-point number.
inline void fixa(const std::string& quando, int ms = 0) {
  FILE* f = std::fopen("faketime.rc", "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "%s.%03d5\n", quando.c_str(), ms);
  std::fclose(f);
}

// Stops the clock ms milliseconds after the local time base (whole seconds).
inline void fixa_depois(std::time_t base, int64_t ms) {
  const std::time_t segundos = base + static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&segundos, &local);
  char texto[40];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  fixa(texto, static_cast<int>(ms % 1000));
}

// The real clock again.
inline void solta() {
  std::remove("faketime.rc");
}

// Unix seconds of a local time, read through the faked clock so that a missing preload shows at once.
inline std::time_t fixa_e_confere(const std::string& quando) {
  fixa(quando);
  std::tm local{};
  if (strptime(quando.c_str(), "%Y-%m-%d %H:%M:%S", &local) == nullptr) {
    ADD_FAILURE() << "bad time " << quando;
    return 0;
  }
  local.tm_isdst = -1;
  const std::time_t esperado = std::mktime(&local);
  EXPECT_EQ(std::time(nullptr), esperado) << "the clock is not faked: is libfaketime preloaded?";
  return esperado;
}

// Removes faketime.rc after each test.
class Teste : public ::testing::Test {
 protected:
  void TearDown() override { solta(); }
};

}  // namespace relogio_falso

#endif
