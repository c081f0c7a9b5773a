// The debug log: heads of the lines, formatted text, dumps, and the file it appends to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "pvdebuglog.h"

namespace {

using ::testing::MatchesRegex;

// A missing file reads as an empty string. Each test compares the whole file, so its expectation
// holds only when the file holds no lines from before.
std::string conteudo(const char *path = "ZDEPULOG.TXT") {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uses the same format as the count line of a dump, so the address matches it exactly.
std::string endereco(const void *p) {
    char s[32];
    std::snprintf(s, sizeof s, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return s;
}

struct CasoCabecalho {
    const char *tag;
    int numero;
    const char *esperado;
};

// Gives the test runner the expected text to print as the name of a failing case.
void PrintTo(const CasoCabecalho &k, std::ostream *os) { *os << k.esperado; }

class UntimedHead : public ::testing::TestWithParam<CasoCabecalho> {};

TEST_P(UntimedHead, ShowsTheTagAndTheNumberGiven) {
    const CasoCabecalho &k = GetParam();
    EXPECT_EQ(ZDEPULOG_print0(k.tag, k.numero, 0, "x=%d;", 5), 1);
    EXPECT_EQ(conteudo(), k.esperado);
}

// A null tag with a negative number gives no head at all, an empty tag counts as no tag, and the
// number 0 is shown.
INSTANTIATE_TEST_SUITE_P(Cases, UntimedHead,
                         ::testing::Values(CasoCabecalho{nullptr, -1, "x=5;"},
                                           CasoCabecalho{"tag", 7, "[tag 7] x=5;"},
                                           CasoCabecalho{"tag", -1, "[tag] x=5;"},
                                           CasoCabecalho{nullptr, 0, "[0] x=5;"},
                                           CasoCabecalho{"", 3, "[3] x=5;"}));

// The regex allows one digit after five blanks, so it holds only while under 10 seconds have
// passed since the first timed call. The last line, with flags 0, has no head.
TEST(TimedHead, StartsWithTheSecondsInSixColumns) {
    EXPECT_EQ(ZDEPULOG_print0("rx", 2, ZDEPULOG_SEGUNDOS, "a\n"), 1);
    EXPECT_EQ(ZDEPULOG_print1(ZDEPULOG_SEGUNDOS, "b%s\n", "c"), 1);
    EXPECT_EQ(ZDEPULOG_print("d\n"), 1);
    EXPECT_EQ(ZDEPULOG_print1(0, "e"), 1);
    EXPECT_THAT(conteudo(), MatchesRegex("\\[     [0-9] rx 2\\] a\n"
                                         "\\[     [0-9]\\] bc\n"
                                         "\\[     [0-9]\\] d\n"
                                         "e"));
}

// The pointer is aimed at a file in a missing directory to see both print and dump return 0, then
// restored so later tests use the default file. "umdois" shows that no line end is added.
TEST(DebugLogFile, FollowsTheNamePointer) {
    const char *antes = ZDEPULOG_nome_do_log;
    EXPECT_STREQ(antes, "ZDEPULOG.TXT");
    ZDEPULOG_nome_do_log = "outro.txt";
    EXPECT_EQ(ZDEPULOG_print1(0, "um"), 1);
    EXPECT_EQ(ZDEPULOG_print1(0, "dois"), 1);
    ZDEPULOG_nome_do_log = "pasta-que-falta/log.txt";
    EXPECT_EQ(ZDEPULOG_print1(0, "perdido"), 0);
    EXPECT_EQ(ZDEPULOG_dump(nullptr, -1, 0, nullptr, "x", 1), 0);
    ZDEPULOG_nome_do_log = antes;
    EXPECT_EQ(conteudo("outro.txt"), "umdois");
}

// The second line holds 8 bytes: 16 digits and one "-" make 17 columns, and 51 blanks pad them to
// 68.
TEST(Dump, FortyBytesMakeTwoNumberedLines) {
    uint8_t dados[40];
    for (int i = 0; i < 40; ++i) dados[i] = static_cast<uint8_t>(0x30 + i);
    EXPECT_EQ(ZDEPULOG_dump("tx", 1, 0, "quadro", dados, sizeof dados), 1);
    EXPECT_EQ(conteudo(), "[tx 1] quadro  " + endereco(dados) +
                              ", 40 bytes, 2 linha(s):\n"
                              "1: 3031323334353637-38393A3B3C3D3E3F-4041424344454647-48494A4B4C4D4E4F-"
                              "  0123456789:;<=>?@ABCDEFGHIJKLMNO\n"
                              "2: 5051525354555657-" +
                              std::string(51, ' ') + "  PQRSTUVW\n");
}

// A single line has no number and no padding; 0x00, 0x7F and 0xFF show as '.'.
TEST(Dump, OneLineIsNeitherNumberedNorPadded) {
    const uint8_t dados[] = {0x00, 'a', 0x7F, '~', 0xFF};
    EXPECT_EQ(ZDEPULOG_dump(nullptr, -1, 0, nullptr, dados, sizeof dados), 1);
    EXPECT_EQ(conteudo(), endereco(dados) + ", 5 bytes, 1 linha(s):\n00617F7EFF  .a.~.\n");
}

// 289 bytes are 9 full lines and 1 byte, so 10 lines numbered in two columns; the last line is
// "00" and 66 blanks, 68 columns.
TEST(Dump, TenLinesOrMoreNumberInTwoColumns) {
    uint8_t dados[32 * 9 + 1] = {};
    EXPECT_EQ(ZDEPULOG_dump(nullptr, -1, 0, nullptr, dados, sizeof dados), 1);
    std::istringstream linhas(conteudo());
    std::string l;
    std::getline(linhas, l);
    EXPECT_EQ(l, endereco(dados) + ", 289 bytes, 10 linha(s):");
    std::getline(linhas, l);
    EXPECT_EQ(l.substr(0, 5), " 1: 0");
    for (int i = 2; i <= 10; ++i) std::getline(linhas, l);
    EXPECT_EQ(l, "10: 00" + std::string(66, ' ') + "  .");
}

// Null data writes the marker whatever the size, and size 0 writes only the count line.
TEST(Dump, NullDataAndEmptyData) {
    EXPECT_EQ(ZDEPULOG_dump("t", -1, 0, "resp", nullptr, 10), 1);
    const char vazio[] = "";
    EXPECT_EQ(ZDEPULOG_dump(nullptr, -1, 0, nullptr, vazio, 0), 1);
    EXPECT_EQ(conteudo(), "[t] resp  Ponteiro = NULL!\n" + endereco(vazio) + ", 0 bytes, 0 linha(s):\n");
}

}  // namespace

// Defined in the C test source, so this checks that the header serves a C caller.
extern "C" int pvdebuglog_c_escreve(void);

namespace {

TEST(DebugLogFromC, TheHeaderServesACaller) {
    EXPECT_EQ(pvdebuglog_c_escreve(), 1);
    EXPECT_EQ(conteudo(), "[c 1] ok\n");
}

}  // namespace
