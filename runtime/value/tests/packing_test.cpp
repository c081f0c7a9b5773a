// Tests of the 6-bit text packing: the bit layout, round trips, folding, blanks and the static unpacker.
#include "pvvalue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the 6-bit text packing, in which Zalfapack stores n characters in (6n + 7) / 8 bytes,
// Zalfaunpack expands them back with a terminator, and Zdescomp unpacks into a buffer of its own.
// The helper empacota fills its output with 0xEE guard bytes and checks that nothing past the
// returned count is touched. desempacota checks the returned count and that the byte after the
// terminator stays 'X'. Round trips show how text is folded to upper case and how characters
// outside the codes become blanks.
std::vector<uint8_t> empacota(const char *texto, int n) {
    std::vector<uint8_t> out(static_cast<size_t>(ZALFA_BYTES(n > 0 ? n : 0)) + 4, 0xEE);
    const int bytes = Zalfapack(out.data(), texto, n);
    EXPECT_EQ(bytes, n > 0 ? (6 * n + 7) / 8 : 0);
    for (size_t i = static_cast<size_t>(bytes); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "byte " << i;
    out.resize(static_cast<size_t>(bytes));
    return out;
}

std::string desempacota(const std::vector<uint8_t> &packed, int n) {
    std::vector<char> out(static_cast<size_t>(n) + 8, 'X');
    EXPECT_EQ(Zalfaunpack(out.data(), packed.data(), n), n);
    EXPECT_EQ(out[static_cast<size_t>(n) + 1], 'X');
    return std::string(out.data());
}

// Codes are packed six bits at a time from the high bit of the first byte: three characters use 18
// of 24 bits, and the unused low bits stay zero.
TEST(Packing, BitsGoMostSignificantFirst) {
    EXPECT_EQ(empacota("ABC", 3), (std::vector<uint8_t>{0x86, 0x28, 0xC0}));
    // Four characters fill three bytes exactly: "?" is 31, "_" 63.
    EXPECT_EQ(empacota("?_ !", 4), (std::vector<uint8_t>{0x7F, 0xF0, 0x01}));
    EXPECT_EQ(empacota("_", 1), (std::vector<uint8_t>{0xFC}));
}

struct CasoIdaEVolta {
    const char *texto;
    int n;
    const char *volta;
};

// Lower case and accented letters are folded to upper case, and control or unmapped characters
// become blanks. Short or null text is padded with blanks, and only the first n characters are
// packed.
TEST(Packing, RoundTripsInUpperCaseWithBlanksForTheRest) {
    const CasoIdaEVolta casos[] = {
        {"ABC", 3, "ABC"},
        {"abz 9", 5, "ABZ 9"},
        {"A\xc7\xc3O n\xe3o", 8, "ACAO NAO"},  // accented letters folded first
        {"`{|}~", 5, "@    "},                 // the grave accent shares the code of "@"; above "z" is a blank
        {"\x01\t\x7f", 3, "   "},
        {"!\"#$%&'()*+,-./0123456789:;<=>?@", 32, "!\"#$%&'()*+,-./0123456789:;<=>?@"},
        {"[\\]^_", 5, "[\\]^_"},
        {"ab", 6, "AB    "},  // positions past the end of the text are blanks
        {"", 2, "  "},
        {"only three", 4, "ONLY"},
        {nullptr, 3, "   "},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.volta);
        EXPECT_EQ(desempacota(empacota(c.texto, c.n), c.n), c.volta);
    }
}

// Counts of zero or less write no bytes, and unpacking zero characters writes only the terminator.
TEST(Packing, EmptyCountsWriteNothing) {
    EXPECT_TRUE(empacota("ABC", 0).empty());
    EXPECT_TRUE(empacota("ABC", -5).empty());
    char out[4] = "XYZ";
    const uint8_t packed[1] = {0};
    EXPECT_EQ(Zalfaunpack(out, packed, 0), 0);
    EXPECT_STREQ(out, "");
}

// Zdescomp stops at 60 characters and returns the same buffer on each call, so the second call
// overwrites the first text.
TEST(Packing, DescompUnpacksAtMostSixtyIntoItsOwnBuffer) {
    const std::string longo(80, 'q');
    const std::vector<uint8_t> packed = empacota(longo.c_str(), 80);
    const char *texto = Zdescomp(packed.data(), 80);
    EXPECT_EQ(std::string(texto), std::string(60, 'Q'));
    const std::vector<uint8_t> curto = empacota("hello", 5);
    EXPECT_EQ(Zdescomp(curto.data(), 5), texto);
    EXPECT_STREQ(texto, "HELLO");
}

}  // namespace
