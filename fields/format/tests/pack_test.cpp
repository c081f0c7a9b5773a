// Tests of the 6-bit text packing.
#include "pvformat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Packs n characters into a buffer of n + 1 bytes filled with 0xEE, unpacks them again, and checks
// that the unpack reports n characters.
std::string volta(const char *texto, int n) {
    std::vector<uint8_t> pacote(static_cast<size_t>(n) + 1, 0xEE);
    Zalfapack(pacote.data(), texto, n);
    std::vector<char> out(static_cast<size_t>(n) + 1);
    EXPECT_EQ(Zalfaunpack(out.data(), pacote.data(), n), n);
    return out.data();
}

// Three characters of 6 bits each make 18 bits, which fill three bytes. The low bits of the last
// byte stay zero, and the fourth byte is left as 0xEE, so nothing is written past the packed
// bytes.
TEST(Pack, PacksSixBitsACharacterMostSignificantFirst) {
    uint8_t pacote[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(Zalfapack(pacote, "ABC", 3), 3);
    EXPECT_EQ(pacote[0], 0x86);
    EXPECT_EQ(pacote[1], 0x28);
    EXPECT_EQ(pacote[2], 0xC0);
    EXPECT_EQ(pacote[3], 0xEE);
    char out[4];
    EXPECT_EQ(Zalfaunpack(out, pacote, 3), 3);
    EXPECT_STREQ(out, "ABC");
}

// Lower case comes back in upper case. A character outside the packed set comes back as a blank,
// and a text shorter than n is padded with blanks up to n.
TEST(Pack, RoundTripsInUpperCaseWithBlanksForTheRest) {
    const struct {
        const char *texto;
        int n;
        const char *esperado;
    } casos[] = {
        {"abz 9", 5, "ABZ 9"},
        {"`{~", 3, "@  "},
        {"AB", 5, "AB   "},
        {"caf\xe9", 4, "CAF "},  // taken as it is: an accented letter packs as a blank
        {"\t!", 2, " !"},
        {"ABCDEFGH", 8, "ABCDEFGH"},
    };
    for (const auto &c : casos) EXPECT_EQ(volta(c.texto, c.n), c.esperado) << c.texto;
}

// Packing returns the number of bytes used: 5 characters make 30 bits and 4 bytes, and 1 character
// makes 1 byte. A count of zero or below returns 0, and unpacking zero characters still writes an
// empty string.
TEST(Pack, CountsBytesAndIgnoresEmptyCounts) {
    uint8_t pacote[8] = {};
    EXPECT_EQ(Zalfapack(pacote, "ABCDE", 5), 4);
    EXPECT_EQ(Zalfapack(pacote, "A", 1), 1);
    EXPECT_EQ(Zalfapack(pacote, "A", 0), 0);
    EXPECT_EQ(Zalfapack(pacote, "A", -3), 0);
    char out[2] = "x";
    EXPECT_EQ(Zalfaunpack(out, pacote, 0), 0);
    EXPECT_STREQ(out, "");
}

// Zdescomp never unpacks more than 60 characters. A negative count gives an empty string.
TEST(Pack, ZdescompStopsAtSixtyCharacters) {
    const std::string texto(70, 'Q');
    uint8_t pacote[60] = {};
    Zalfapack(pacote, texto.c_str(), 70);
    const char *out = Zdescomp(pacote, 70);
    EXPECT_EQ(std::string(out), std::string(60, 'Q'));
    EXPECT_STREQ(Zdescomp(pacote, 2), "QQ");
    EXPECT_STREQ(Zdescomp(pacote, -1), "");
}

}  // namespace
