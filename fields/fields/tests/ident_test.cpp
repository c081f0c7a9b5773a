// Tests of the GUID contexts, texts and parsing, and of URL percent-encoding.
#include "pvfields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The bytes 0 to 15 in order, so the position of each byte shows in the hex text and a byte that
// is out of order or dropped is easy to spot.
const unsigned char kSequencia[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct CasoTexto {
    int flags;
    const char *esperado;
};

// In this table, flag 1 adds hyphens in the 8-4-4-4-12 pattern, 2 makes the hex letters upper case
// and 4 adds braces; 5 and 7 combine them.
TEST(Ident, GuidTextByFlags) {
    const CasoTexto casos[] = {
        {0, "000102030405060708090a0b0c0d0e0f"},
        {1, "00010203-0405-0607-0809-0a0b0c0d0e0f"},
        {2, "000102030405060708090A0B0C0D0E0F"},
        {4, "{000102030405060708090a0b0c0d0e0f}"},
        {5, "{00010203-0405-0607-0809-0a0b0c0d0e0f}"},
        {7, "{00010203-0405-0607-0809-0A0B0C0D0E0F}"},
    };
    for (const CasoTexto &c : casos) {
        SCOPED_TRACE(c.flags);
        // 39 bytes fit the longest form: 32 digits, 4 hyphens, 2 braces and the terminating zero.
        char out[39];
        char *fim = ZGUID_string(out, kSequencia, c.flags);
        EXPECT_STREQ(out, c.esperado);
        // The returned pointer must sit on the terminating zero, so a caller can append text right
        // after the GUID.
        EXPECT_EQ(fim, out + std::strlen(c.esperado));
    }
}

TEST(Ident, GuidParseSkipsWhatIsNotHexadecimal) {
    unsigned char guid[16];
    ZGUID_parse(guid, "{00010203-0405-0607-0809-0A0B0C0D0E0F}");
    EXPECT_EQ(0, std::memcmp(guid, kSequencia, 16));
    // Characters that are not hex ("-", " ", "z") are skipped and digits pair up in order: "ab"
    // and "CD" give two bytes, and the lone "1" fills the high nibble of the third byte as 0x10.
    // The bytes left over from the previous parse must come back zero.
    ZGUID_parse(guid, "ab-CD zz 1");
    const unsigned char curto[16] = {0xAB, 0xCD, 0x10};
    EXPECT_EQ(0, std::memcmp(guid, curto, 16));
    ZGUID_parse(guid, "000102030405060708090a0b0c0d0e0fff");  // digits past the 32nd are ignored
    EXPECT_EQ(0, std::memcmp(guid, kSequencia, 16));
    // A null text is expected to clear all 16 bytes, although the previous call had filled them
    // with the sequence.
    ZGUID_parse(guid, nullptr);
    const unsigned char zeros[16] = {};
    EXPECT_EQ(0, std::memcmp(guid, zeros, 16));
}

TEST(Ident, SystemGuidIsARandomVersionFourUuid) {
    unsigned char a[16], b[16];
    ZGUID_gera(a);
    ZGUID_gera(b);
    EXPECT_NE(0, std::memcmp(a, b, 16));
    // The high nibble of byte 6 must be 4 (version 4), and the top two bits of byte 8 must be 10
    // (the RFC 4122 variant).
    EXPECT_EQ(a[6] >> 4, 4);
    EXPECT_EQ(a[8] & 0xC0, 0x80);
    char texto[39];
    // Formatting with hyphens and parsing back must give the same 16 bytes, so each function
    // undoes the other.
    ZGUID_string(texto, a, ZGUID_TRACOS);
    unsigned char volta[16];
    ZGUID_parse(volta, texto);
    EXPECT_EQ(0, std::memcmp(a, volta, 16));
}

TEST(Ident, ContextIdentifiersDifferOnlyInTheirCounter) {
    ZGUID_CONTEXTO c;
    const unsigned char no[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    // Reading the clock before and after the call bounds the seconds stored in tempo without
    // knowing the exact instant.
    const uint32_t antes = static_cast<uint32_t>(std::time(nullptr));
    const std::string primeiro = ZGUID_prepara(&c, no, 8);
    const uint32_t depois = static_cast<uint32_t>(std::time(nullptr));
    // The four tempo bytes are read lowest first; casting the top byte before the shift by 24
    // keeps the value out of int's sign bit.
    const uint32_t tempo = static_cast<uint32_t>(c.tempo[0] | c.tempo[1] << 8 | c.tempo[2] << 16 |
                                                 static_cast<uint32_t>(c.tempo[3]) << 24);
    EXPECT_GE(tempo, antes);
    EXPECT_LE(tempo, depois);
    char esperado[40];
    // Expected layout: the counter as eight zeros, then tempo bytes 1 and 0, then "40" and byte 2,
    // then "80" and byte 3. The node bytes follow in reverse, so 0x11 to 0x66 print as
    // 665544332211, and only six of the eight node bytes appear.
    std::snprintf(esperado, sizeof esperado, "00000000-%02x%02x-40%02x-80%02x-665544332211", c.tempo[1], c.tempo[0],
                  c.tempo[2], c.tempo[3]);
    EXPECT_EQ(primeiro, esperado);
    EXPECT_EQ(std::string(ZGUID_atual(&c)), primeiro);
    EXPECT_EQ(primeiro.size(), 36u);

    const std::string segundo = ZGUID_proximo(&c);
    EXPECT_EQ(segundo.substr(0, 8), "00000001");
    // Advancing changes only the counter digits; everything from the first hyphen on stays the
    // same.
    EXPECT_EQ(segundo.substr(8), primeiro.substr(8));
    // After one step from zero, the first counter byte holds 1, so that byte is the low end of the
    // counter.
    EXPECT_EQ(c.contador[0], 1);

    // The counter wrapping to 0 prepares the context again with its node.
    std::memset(c.contador, 0xFF, sizeof c.contador);
    const std::string de_novo = ZGUID_proximo(&c);
    EXPECT_EQ(de_novo.substr(0, 8), "00000000");
    EXPECT_EQ(de_novo.substr(24), "665544332211");

    ZGUID_CONTEXTO sem_no;
    // With no node, the last twelve digits are zeros. With a node of only 2 bytes, just those two
    // appear, reversed, in the last four digits.
    const std::string anonimo = ZGUID_prepara(&sem_no, nullptr, 0);
    EXPECT_EQ(anonimo.substr(24), "000000000000");
    ZGUID_prepara(&sem_no, no, 2);
    EXPECT_EQ(std::string(ZGUID_atual(&sem_no)).substr(24), "000000002211");
}

struct CasoUrl {
    const char *texto;
    const char *codificado;
};

TEST(Ident, UrlEncoding) {
    const CasoUrl casos[] = {
        {"a~b c", "a~b%20c"},
        {"A-Z_a.z~09", "A-Z_a.z~09"},
        {"p\xE7o=1&x+y/", "p%E7o%3D1%26x%2By%2F"},
        {"", ""},
        {"%", "%25"},
    };
    for (const CasoUrl &c : casos) {
        SCOPED_TRACE(c.texto);
        char out[64], volta[64];
        EXPECT_EQ(URLENCOD_codifica(out, c.texto), out);
        EXPECT_STREQ(out, c.codificado);
        EXPECT_EQ(URLENCOD_decodifica(volta, out), volta);
        EXPECT_STREQ(volta, c.texto);
    }
}

TEST(Ident, UrlDecodingOfBrokenEscapes) {
    const CasoUrl casos[] = {
        {"Azzz", "%41%4z%zz"}, {"a+b", "a+b"}, {"", "%"}, {"", "%4"}, {"x", "%x"}, {"\xE7", "%e7"}, {"Z", "%5A"},
    };
    for (const CasoUrl &c : casos) {
        SCOPED_TRACE(c.codificado);
        char out[64];
        EXPECT_STREQ(URLENCOD_decodifica(out, c.codificado), c.texto);
    }
}

TEST(Ident, EveryByteRoundTripsThroughUrlEncoding) {
    std::string todos;
    for (int c = 1; c < 256; ++c) todos += static_cast<char>(c);
    std::string out(3 * todos.size() + 1, '\0');
    URLENCOD_codifica(&out[0], todos.c_str());
    std::string volta(todos.size() + 1, '\0');
    URLENCOD_decodifica(&volta[0], out.c_str());
    EXPECT_EQ(std::string(volta.c_str()), todos);
    std::string mesmo = out;  // decoding in place
    URLENCOD_decodifica(&mesmo[0], mesmo.c_str());
    EXPECT_EQ(std::string(mesmo.c_str()), todos);
}

}  // namespace
