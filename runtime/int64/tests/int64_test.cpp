// Tests of the 64-bit text conversions, by tables of cases.
#include "pvint64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct CasoTexto {
    int64_t valor;
    const char *texto;
};

TEST(Z64toa, WritesTheDecimalText) {
    const CasoTexto casos[] = {
        {0, "0"},
        {7, "7"},
        {-1, "-1"},
        {1234567890123LL, "1234567890123"},
        {-9223372036854775807LL, "-9223372036854775807"},
        {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
        {4294967296LL, "4294967296"},  // beyond the low word
        {-4294967296LL, "-4294967296"},
    };
    for (const auto &c : casos) {
        char out[Z64_TAM_TEXTO];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(z64toa(c.valor, out), out);
        EXPECT_STREQ(out, c.texto);
    }
}

TEST(Z64toa, NullBufferIsLeftAlone) {
    EXPECT_EQ(z64toa(5, nullptr), nullptr);
}

TEST(Atoz64, ReadsAsTheCLibraryDoes) {
    const CasoTexto casos[] = {
        {0, ""},
        {0, "abc"},
        {0, "-"},
        {42, "42"},
        {42, "  \t42xyz"},
        {-17, "-17"},
        {17, "+17"},
        {12, "012"},  // base 10, not octal
        {0, "0x1F"},
        {-9223372036854775807LL, "-9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
        {INT64_MAX, "9223372036854775807"},
        {INT64_MAX, "99999999999999999999"},   // out of range: clamped
        {INT64_MIN, "-99999999999999999999"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string("\"") + c.texto + "\"");
        EXPECT_EQ(atoz64(c.texto), c.valor);
    }
}

TEST(Atoz64, NullTextIsZero) {
    EXPECT_EQ(atoz64(nullptr), 0);
}

TEST(Int64, EveryTextReadsBackToItsValue) {
    const int64_t valores[] = {INT64_MIN, INT64_MIN + 1, -1000000007LL, -1, 0, 1, 999999999999LL, INT64_MAX};
    for (int64_t v : valores) {
        char out[Z64_TAM_TEXTO];
        EXPECT_EQ(atoz64(z64toa(v, out)), v);
    }
}

}  // namespace

extern "C" const char *pvint64_c_texto(char *out);

// A C caller passes the value as one 64-bit argument, which i386 callers see as low word then high word.
TEST(CHeader, CallerWrittenInCPassesTheWholeValue) {
    char out[Z64_TAM_TEXTO];
    EXPECT_STREQ(pvint64_c_texto(out), "-4294967297");
}
