// Tests of HTML entity encoding and decoding.
#include "pvcharset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Starts the destination string as "<" so the first-byte check shows that encoding appends to what
// the string already holds instead of replacing it. The marker is then cut off, so "a<b" comes
// back as "a&lt;b".
std::string codifica(const std::string &texto) {
    STRDINAM *s = nullptr;
    EXPECT_EQ(STRDINAM_cria_inic(&s, "<"), 0);
    EXPECT_EQ(Z8859_html_codifica_para_STRDINAM(s, texto.c_str()), 0);
    std::string r = STRDINAM_str(s);
    STRDINAM_destroi(s);
    EXPECT_EQ(r[0], '<');  // appended after what was there
    return r.substr(1);
}

// Decodes each text twice, once into a new dynamic string and once in place on a copy, and fails
// the test unless both results match. The dynamic-string result is the one returned.
std::string decodifica(const std::string &texto, int modo) {
    STRDINAM *s = nullptr;
    EXPECT_EQ(STRDINAM_cria(&s), 0);
    EXPECT_EQ(Z8859_html_decodifica_para_STRDINAM(s, texto.c_str(), modo), 0);
    std::string r = STRDINAM_str(s);
    STRDINAM_destroi(s);
    // The in-place decoding gives the same.
    std::string no_lugar = texto;
    // Decoding never makes the text longer, so the in-place result ends early. Building the string
    // from c_str() stops at that first terminator and drops the leftover bytes of the longer
    // input.
    Z8859_html_decodifica_string(&no_lugar[0], modo);
    EXPECT_EQ(std::string(no_lugar.c_str()), r) << texto;
    return r;
}

// One input text and the exact output expected from it.
struct Caso {
    const char *texto;
    const char *esperado;
};

TEST(Z8859Html, Encodes) {
    // Characters with a name in the table become that name. Other codes below 0x20 and high codes
    // with no name become hex references, as 0x09 becomes "&#x9;" and 0xB0 becomes "&#xB0;". The
    // byte 0x7F passes through unchanged.
    const Caso casos[] = {
        {"a < b & c", "a &lt; b &amp; c"},
        {"\"x\" 'y' >", "&quot;x&quot; &apos;y&apos; &gt;"},
        {"caf\xE9", "caf&eacute;"},
        {"\xC7\xC3", "&Ccedil;&Atilde;"},
        {"\xB0", "&#xB0;"},
        {"\t", "&#x9;"},
        {"\x1F\x7F", "&#x1F;\x7F"},
        {"plain text", "plain text"},
        {"", ""},
    };
    for (const Caso &caso : casos) EXPECT_EQ(codifica(caso.texto), caso.esperado) << caso.texto;
}

TEST(Z8859Html, DecodesBy8859Code) {
    // A numeric code keeps only its low byte: 322 is 1 * 256 + 66, and 66 is 'B'. Unknown names,
    // "&;" and codes whose low byte is 0 all decode to a space. A name of 20 characters, an '&'
    // with no ';' and text with a space before the ';' are all left as they are.
    const Caso casos[] = {
        {"&eacute;", "\xE9"},
        {"&Uuml;&ntilde;", "\xDC\xF1"},
        {"&#65;&#x41;&#X42;", "AAB"},
        {"&#322;", "B"},  // the low byte of the code
        {"a &lt; b &amp; c", "a < b & c"},
        {"&foo;", " "},
        {"&;", " "},
        {"&#0;x", " x"},
        {"&#x100;", " "},
        {"&abcdefghijklmnopqrst;", "&abcdefghijklmnopqrst;"},
        {"&abcdefghijklmno;", " "},  // 15 characters still make a name
        {"no entity &", "no entity &"},
        {"&amp", "&amp"},
        {"Arroz & Feij\xE3o; 5kg", "Arroz & Feij\xE3o; 5kg"},
        {"a & b &amp; c", "a & b & c"},
        {"&&amp;", "&&"},
    };
    for (const Caso &caso : casos) EXPECT_EQ(decodifica(caso.texto, Z8859_MODO_8859), caso.esperado) << caso.texto;
}

TEST(Z8859Html, DecodesNamesToPlainCharactersInOtherModes) {
    // The plain mode turns an accented name into its base letter, and mode 2 is expected to fold
    // names in the same way.
    EXPECT_EQ(decodifica("&eacute;", Z8859_MODO_PLANO), "e");
    EXPECT_EQ(decodifica("&Ccedil;&Atilde;O", 2), "CAO");
    EXPECT_EQ(decodifica("&lt;&#xE9;", Z8859_MODO_PLANO), "<\xE9");  // numeric codes are not folded
}

TEST(Z8859Html, EveryCodeRoundTrips) {
    std::string todos;
    // The loop starts at 1 because a 0 byte would end the C string that is handed to the encoder.
    for (int c = 1; c < 256; ++c) todos += static_cast<char>(c);
    EXPECT_EQ(decodifica(codifica(todos), Z8859_MODO_8859), todos);
}

TEST(Z8859Html, CopyEncodingNeverCutsAnEntity) {
    // Filling the buffer with 'z' beforehand shows exactly which bytes each call writes.
    char saida[12];
    std::memset(saida, 'z', sizeof saida);
    EXPECT_STREQ(Z8859_html_copia_codificando(saida, 8, "ab<cd"), "ab&lt;cd");
    EXPECT_STREQ(Z8859_html_copia_codificando(saida, 7, "ab<cd"), "ab&lt;c");
    // With a limit of 5, "&lt;" would need bytes 2 to 5, so the whole entity is left out and only
    // "ab" remains. The entity is never split.
    EXPECT_STREQ(Z8859_html_copia_codificando(saida, 5, "ab<cd"), "ab");
    // Every byte from the end of the text up to and including saida[n] is cleared, so the buffer
    // needs n + 1 bytes.
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(saida[i], '\0') << i;
    EXPECT_EQ(saida[6], 'c');  // nothing written past saida[n]
    EXPECT_STREQ(Z8859_html_copia_codificando(saida, 11, nullptr), "");
}

TEST(Z8859Html, CopyDecoding) {
    char saida[8];
    std::memset(saida, 'z', sizeof saida);
    // The limit counts output characters without the terminator. Three characters fill bytes 0 to
    // 2, the '\0' goes in byte 3, and byte 4 keeps its 'z'.
    EXPECT_STREQ(Z8859_html_copia_decodificando(saida, 3, "&lt;a&amp;b", Z8859_MODO_8859), "<a&");
    EXPECT_EQ(saida[3], '\0');
    EXPECT_EQ(saida[4], 'z');
    EXPECT_STREQ(Z8859_html_copia_decodificando(saida, 7, "p&atilde;o", Z8859_MODO_PLANO), "pao");
    EXPECT_STREQ(Z8859_html_copia_decodificando(saida, 7, "p&atilde;o", Z8859_MODO_8859), "p\xE3o");
}

TEST(Z8859Html, NullArguments) {
    // A null destination is reported before the text is looked at. The text-null error can only be
    // seen once a real destination exists, which is why one is created first.
    EXPECT_EQ(Z8859_html_codifica_para_STRDINAM(nullptr, "a"), STRDINAM_ERRO_NULO);
    EXPECT_EQ(Z8859_html_decodifica_para_STRDINAM(nullptr, "a", 1), STRDINAM_ERRO_NULO);
    STRDINAM *s = nullptr;
    ASSERT_EQ(STRDINAM_cria(&s), 0);
    EXPECT_EQ(Z8859_html_codifica_para_STRDINAM(s, nullptr), STRDINAM_ERRO_TEXTO_NULO);
    EXPECT_EQ(Z8859_html_decodifica_para_STRDINAM(s, nullptr, 1), STRDINAM_ERRO_TEXTO_NULO);
    STRDINAM_destroi(s);
    EXPECT_EQ(Z8859_html_decodifica_string(nullptr, 1), nullptr);
    EXPECT_EQ(Z8859_html_copia_codificando(nullptr, 3, "a"), nullptr);
}

}  // namespace
