// Tests of the edit of the current time, with the clock held still by libfaketime (preloaded by the runner,
// which points it at faketime.rc in the test's working folder).
#include "pvformat.h"

#include "registro.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

namespace {

class Hora : public ::testing::Test {
protected:
    void SetUp() override {
        FILE *f = std::fopen("faketime.rc", "w");
        ASSERT_NE(f, nullptr);
        std::fputs("2021-06-15 09:05:07\n", f);
        std::fclose(f);
        std::tm local{};
        const std::time_t agora = std::time(nullptr);
        localtime_r(&agora, &local);
        ASSERT_EQ(local.tm_min, 5) << "the clock is not faked: is libfaketime preloaded?";
    }
    void TearDown() override { std::remove("faketime.rc"); }
};

TEST_F(Hora, ZedhoraEditsHourAndMinute) { EXPECT_STREQ(Zedhora(), "09:05"); }

// With seconds shown, the seconds are edited too rather than left blank.
TEST_F(Hora, ZedhoraShowsSecondsWhenTheRecordDoes) {
    ZFORMDEF proprio = registro_suico();
    RegistroAtivo ativo(&proprio);
    EXPECT_STREQ(Zedhora(), "09h05h07");
}

}  // namespace
