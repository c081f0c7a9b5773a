// Tests of the dates and times read from the clock, held still by libfaketime (preloaded by the test runner and
// pointed at faketime.rc in the test's working folder).
#include "pvfields1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

class Leitura : public ::testing::Test {
protected:
    void SetUp() override { formato_ = DATAC_formato; }
    void TearDown() override {
        DATAC_formato = formato_;
        std::remove("faketime.rc");
    }

    // Stops the clock at a local time "YYYY-MM-DD HH:MM:SS" and checks that the fake is in place. Half a
    // millisecond is added: libfaketime reads the time as a floating-point number.
    static void fixa(const char *quando) {
        std::FILE *f = std::fopen("faketime.rc", "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%s.0005\n", quando);
        std::fclose(f);
        std::tm local{};
        ASSERT_NE(strptime(quando, "%Y-%m-%d %H:%M:%S", &local), nullptr);
        local.tm_isdst = -1;
        ASSERT_EQ(std::time(nullptr), std::mktime(&local)) << "the clock is not faked: is libfaketime preloaded?";
    }

private:
    int formato_ = 0;
};

TEST_F(Leitura, DateInEitherLayout) {
    fixa("2021-03-05 09:07:08");
    DATAC d;
    DATAC_formato = DATAC_FORMATO_ANTIGO;
    EXPECT_EQ(DATAC_le(d), d);
    EXPECT_EQ(d[0] | d[1] << 8 | d[2] << 16, 50321);
    DATAC_formato = DATAC_FORMATO_BITS;
    DATAC_le(d);
    char out[11];
    EXPECT_STREQ(DATAC_edita4(out, d), "05/03/2021");
    EXPECT_EQ(d[2] & 0x80, 0x80);
}

TEST_F(Leitura, TwoDigitYearsAreWidened) {
    fixa("1999-12-31 23:59:59");
    DATAC_formato = DATAC_FORMATO_BITS;
    DATAC d;
    DATAC_le(d);
    EXPECT_EQ(DATAC_ano1(d), 1999);
    fixa("2037-01-01 00:00:00");  // the latest year a 32-bit clock reaches
    DATAC_le(d);
    EXPECT_EQ(DATAC_ano1(d), 2037);
}

TEST_F(Leitura, Times) {
    fixa("2021-03-05 09:07:08");
    uint8_t h[3] = {0xEE, 0xEE, 0xEE};
    EXPECT_EQ(HORAC_le(h + 0), 907);
    EXPECT_EQ(h[0] | h[1] << 8, 907);
    EXPECT_EQ(h[2], 0xEE);
    HORAC unaligned_ok = 0;
    std::memcpy(&unaligned_ok, h, sizeof unaligned_ok);
    char out[9];
    EXPECT_STREQ(HORAC_edita(out, unaligned_ok), " 9:07");

    HHMMSS t;
    EXPECT_EQ(HHMMSS_le(t), t);
    EXPECT_EQ(t[0], 9);
    EXPECT_EQ(t[1], 7);
    EXPECT_EQ(t[2], 8);

    fixa("2021-03-05 23:59:58");
    HHMMSS_le(t);
    EXPECT_STREQ(HHMMSS_edita(out, t), "23:59:58");
}

TEST_F(Leitura, SettingTheClockDoesNothing) {
    fixa("2021-03-05 09:07:08");
    DATAC_acerta();
    HORAC_acerta();
    HHMMSS_acerta();
    uint8_t h[2];
    EXPECT_EQ(HORAC_le(h), 907);
}

}  // namespace
