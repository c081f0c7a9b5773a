// Tests of the one-call Base64 coding and decoding.
#include "pvbase64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Codes into a 512-byte buffer. It returns the text, or "" on any nonzero code, and stores the
// code at *rc when rc is given.
std::string codifica(const std::string &dados, int largura = 0, int *rc = nullptr) {
    char saida[512];
    const int r = ZBASE64_codifica(saida, sizeof saida, dados.data(), static_cast<int>(dados.size()), largura);
    if (rc != nullptr) *rc = r;
    return r == 0 ? std::string(saida) : std::string();
}

struct CasoCodifica {
    const char *dados;
    const char *texto;
};

// One byte gets two '=', two bytes get one, and three get none. The high bytes cover '/' and '+'.
TEST(Base64, CodesWithPadding) {
    const CasoCodifica casos[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
        {"\xff\xfe\xfd", "//79"}, {"\xfb\xef", "++8="},
    };
    for (const CasoCodifica &caso : casos) EXPECT_EQ(codifica(caso.dados), caso.texto) << caso.dados;
}

TEST(Base64, LineBreaksEveryGroupsOfTheLineAndAfterTheLast) {
    // 57 bytes make 19 groups, or 76 characters, which is exactly one line at width 76. The only
    // line feed is therefore the closing one at offset 76.
    std::string texto = codifica(std::string(57, 'x'), 76);
    ASSERT_EQ(texto.size(), 77u);
    EXPECT_EQ(texto.find('\n'), 76u);

    // 60 bytes make 20 groups: 19 on the first line, a line feed, the 20th group, then the closing
    // line feed.
    texto = codifica(std::string(60, 'x'), 76);
    ASSERT_EQ(texto.size(), 76u + 1 + 4 + 1);
    EXPECT_EQ(texto[76], '\n');
    EXPECT_EQ(texto.substr(77), "eHh4\n");

    // A line length of 10 rounds up to 3 groups (12 characters).
    EXPECT_EQ(codifica("abcabcabcabc", 10), "YWJjYWJjYWJj\nYWJj\n");
    // Empty input gets no closing line feed.
    EXPECT_EQ(codifica("", 76), "");
}

// "abc" codes to four characters, so a size of 4 leaves no room for the zero and fails, while 5
// fits. With size 1 and no data, only the zero is written.
TEST(Base64, CodingNeedsRoomForTheTerminator) {
    char saida[5];
    EXPECT_EQ(ZBASE64_codifica(saida, 4, "abc", 3, 0), ZBASE64_SAIDA_CHEIA_COD);
    EXPECT_EQ(ZBASE64_codifica(saida, 5, "abc", 3, 0), 0);
    EXPECT_STREQ(saida, "YWJj");
    EXPECT_EQ(ZBASE64_codifica(saida, 2, "abc", 3, 0), ZBASE64_SAIDA_CHEIA_COD);
    EXPECT_EQ(ZBASE64_codifica(saida, 1, nullptr, 0, 0), 0);
    EXPECT_STREQ(saida, "");
}

struct CasoDecodifica {
    const char *texto;
    int retorno;
    std::string dados;
};

// Characters outside the alphabet are skipped anywhere in the text. A text that ends mid-block
// fails, and so does a data character after '='. n stays -1 on failure because the count is stored
// only on success.
TEST(Base64, DecodesSkippingOutsideCharacters) {
    const CasoDecodifica casos[] = {
        {"YWJj", 0, "abc"},
        {"YW\nJj", 0, "abc"},
        {" Y W J j \r\n", 0, "abc"},
        {"YWI=", 0, "ab"},
        {"YQ==", 0, "a"},
        {"YQ===", 0, "a"},  // a third "=" is skipped
        {"YWJjZA==\n", 0, "abcd"},
        {"//79", 0, "\xff\xfe\xfd"},
        {"", 0, ""},
        {"YW", ZBASE64_FIM_NO_MEIO, ""},
        {"YWJjZ", ZBASE64_FIM_NO_MEIO, ""},
        {"YW=j", ZBASE64_DADO_APOS_IGUAL, ""},
        {"YQ==YWJj", ZBASE64_DADO_APOS_IGUAL, ""},
        {"Y===", ZBASE64_FIM_NO_MEIO, ""},
    };
    for (const CasoDecodifica &caso : casos) {
        char saida[16];
        int n = -1;
        EXPECT_EQ(ZBASE64_decodifica(saida, sizeof saida, &n, caso.texto), caso.retorno) << caso.texto;
        if (caso.retorno == 0) {
            ASSERT_EQ(n, static_cast<int>(caso.dados.size())) << caso.texto;
            EXPECT_EQ(std::string(saida, static_cast<size_t>(n)), caso.dados) << caso.texto;
        } else {
            EXPECT_EQ(n, -1) << caso.texto;
        }
    }
}

// With size 2, the third byte of "abc" is refused and saida[2] keeps its '-'. Size 3 fits exactly,
// and a null text decodes as empty and stores 0.
TEST(Base64, DecodingStopsWhenTheOutputIsFull) {
    char saida[4] = {'-', '-', '-', '-'};
    int n = -1;
    EXPECT_EQ(ZBASE64_decodifica(saida, 2, &n, "YWJj"), ZBASE64_SAIDA_CHEIA_DECOD);
    EXPECT_EQ(saida[2], '-');
    EXPECT_EQ(ZBASE64_decodifica(saida, 3, nullptr, "YWJj"), 0);
    EXPECT_EQ(ZBASE64_decodifica(saida, 3, &n, nullptr), 0);
    EXPECT_EQ(n, 0);
}

// All 256 byte values round-trip with no line feeds, with a line feed after every group (width 4),
// and at width 76, because decoding skips the line feeds.
TEST(Base64, EveryByteValueRoundTrips) {
    std::string dados;
    for (int i = 0; i < 256; ++i) dados += static_cast<char>(i);
    for (const int largura : {0, 4, 76}) {
        std::string texto(512, '\0');
        ASSERT_EQ(ZBASE64_codifica(&texto[0], 512, dados.data(), 256, largura), 0);
        char saida[256];
        int n = 0;
        ASSERT_EQ(ZBASE64_decodifica(saida, sizeof saida, &n, texto.c_str()), 0);
        EXPECT_EQ(std::string(saida, static_cast<size_t>(n)), dados) << largura;
    }
}

}  // namespace
