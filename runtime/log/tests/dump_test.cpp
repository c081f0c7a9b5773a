// Tests of the dumps: text, hexadecimal, hexadecimal with characters, line counters and level gating.
#include "log_teste.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

class Dump : public ::testing::Test {
protected:
    void SetUp() override {
        d = teste::descritor_fixo("dump.log");
        LOGGEN_instala(&d, 0);
    }
    // Uninstalls and reads the caller texts, so call it only once and last in a test.
    std::vector<std::string> escrito() {
        LOGGEN_desinstala(&d);
        return teste::textos("dump.log");
    }
    LOGGEN_DEF d;
};

// n bytes counting up from primeiro.
std::vector<uint8_t> sequencia(int n, int primeiro = 0x40) {
    std::vector<uint8_t> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(primeiro + i));
    return v;
}

// Each full line shows 24 bytes as three '-'-joined groups of 8: 48 hex digits plus 2 dashes make
// 50 columns. The last line's 6 bytes give 12 digits, padded with 38 blanks so its characters line
// up.
TEST_F(Dump, HexAndCharactersSplitsAt24BytesAndPadsTheLastLine) {
    const std::vector<uint8_t> v = sequencia(30);
    EXPECT_EQ(LOGGEN_dump(&d, "rx:", "porta", v.data(), 30), 0);
    EXPECT_THAT(escrito(),
                ElementsAre("rx:porta[30;1/2]4041424344454647-48494A4B4C4D4E4F-5051525354555657 @ABCDEFGHIJKLMNOPQRSTUVW",
                            "rx:porta[30;2/2]58595A5B5C5D" + std::string(38, ' ') + " XYZ[\\]"));
}

// A dump that fits one line shows only the length, and 0x00 and 0x7F show as '.'.
TEST_F(Dump, OneLineDumpHasNoCounterAndShowsOtherBytesAsDots) {
    const uint8_t v[] = {0x41, 0x00, 0x7F, 0x42};
    LOGGEN_dump(&d, "t", nullptr, v, 4);
    EXPECT_THAT(escrito(), ElementsAre("t[4]41007F42 A..B"));
}

// When style 1 needs several lines, "[n*i]" and "[n*f]" frame them. CR and LF are bracketed, and a
// LF also ends the line.
TEST_F(Dump, TextStyleBracketsLineEndsAndEndsTheLineAtLf) {
    const uint8_t v[] = {0x41, 0x0D, 0x0A, 0x42};
    LOGGEN_opc_dump(&d, "cmd", "", v, 4, 1);
    EXPECT_THAT(escrito(), ElementsAre("cmd[4*i]", "A[CR][LF]", "B", "cmd[4*f]"));
}

// One line: "[5]" goes on the same line, 0x1B and 0xFF are bracketed, and the final LF opens no
// new line.
TEST_F(Dump, TextStyleThatFitsOneLine) {
    const uint8_t v[] = {'o', 'k', 0x1B, 0xFF, '\n'};
    LOGGEN_opc_dump(&d, "a", "b", v, 5, 1);
    EXPECT_THAT(escrito(), ElementsAre("ab[5]ok[1B][FF][LF]"));
}

// 130 bytes give a 120-byte line and a 10-byte line.
TEST_F(Dump, TextStyleCutsLinesAt120Bytes) {
    const std::string texto(130, 'z');
    LOGGEN_opc_dump(&d, "x", nullptr, texto.data(), 130, 1);
    EXPECT_THAT(escrito(), ElementsAre("x[130*i]", std::string(120, 'z'), std::string(10, 'z'), "x[130*f]"));
}

// Four groups of 8 make 32 bytes a line with no character column, so 40 bytes take two lines.
TEST_F(Dump, HexStyleWrites32BytesALine) {
    const std::vector<uint8_t> v = sequencia(40, 0);
    LOGGEN_opc_dump(&d, "h", "", v.data(), 40, 2);
    EXPECT_THAT(escrito(), ElementsAre("h[40;1/2]0001020304050607-08090A0B0C0D0E0F-1011121314151617-18191A1B1C1D1E1F",
                                       "h[40;2/2]2021222324252627"));
}

// A zero length or a null data pointer writes one "[t=0]." line after the two texts joined.
TEST_F(Dump, EmptyDumpWritesOnlyTheCountLine) {
    LOGGEN_dump(&d, "vazio", "!", "x", 0);
    LOGGEN_opc_dump(&d, "nulo", nullptr, nullptr, 5, 1);
    EXPECT_THAT(escrito(), ElementsAre("vazio![t=0].", "nulo[t=0]."));
}

struct CasoContador {
    int bytes;
    const char *primeira;
    const char *ultima;
};

void PrintTo(const CasoContador &caso, std::ostream *os) { *os << "Bytes" << caso.bytes; }

class Contador : public Dump, public ::testing::WithParamInterface<CasoContador> {};

// The line number is padded to the width of the line total: 320 bytes are 10 lines, so the first
// is " 1/10"; 3200 bytes are 100 lines, so it is "  1/100". Exactly 32 bytes is one line with no
// counter.
TEST_P(Contador, WidensWithTheLineCount) {
    const std::vector<uint8_t> v(static_cast<size_t>(GetParam().bytes), 0x30);
    LOGGEN_opc_dump(&d, "", "", v.data(), GetParam().bytes, 2);
    const std::vector<std::string> l = escrito();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.front().substr(0, l.front().find(']') + 1), GetParam().primeira);
    EXPECT_EQ(l.back().substr(0, l.back().find(']') + 1), GetParam().ultima);
}

INSTANTIATE_TEST_SUITE_P(Dump, Contador,
                         ::testing::Values(CasoContador{32, "[32]", "[32]"}, CasoContador{33, "[33;1/2]", "[33;2/2]"},
                                           CasoContador{320, "[320; 1/10]", "[320;10/10]"},
                                           CasoContador{3200, "[3200;  1/100]", "[3200;100/100]"}),
                         [](const auto &caso) { return ::testing::PrintToString(caso.param); });

// A gated dump returns its bit and writes nothing only when its own level is disabled; the other
// levels still write.
TEST_F(Dump, GatedDumpsReturnTheirBitWhenDisabled) {
    d.desabilita = LOGGEN_DES_NIVEL1;
    const uint8_t v[] = {1};
    EXPECT_EQ(LOGGEN_dump1(&d, "um", "", v, 1), 2);
    EXPECT_EQ(LOGGEN_opc_dump1(&d, "um", "", v, 1, 1), 2);
    EXPECT_EQ(LOGGEN_dump0(&d, "zero", "", v, 1), 0);
    EXPECT_EQ(LOGGEN_opc_dump2(&d, "dois", "", v, 1, 2), 0);
    d.desabilita = LOGGEN_DES_NIVEL0 | LOGGEN_DES_NIVEL2;
    EXPECT_EQ(LOGGEN_dump0(&d, "zero", "", v, 1), 1);
    EXPECT_EQ(LOGGEN_opc_dump2(&d, "dois", "", v, 1, 0), 4);
    EXPECT_EQ(LOGGEN_dump2(&d, "dois", "", v, 1), 4);
    // Only the two dumps that ran with their levels enabled were written: the default style with
    // characters, and style 2 in hex only.
    EXPECT_THAT(escrito(), ElementsAre("zero[1]01 .", "dois[1]01"));
}

// All three level bits are set, yet LOGGEN_dump still writes.
TEST(DumpSemLog, UngatedDumpIgnoresTheDisableBits) {
    LOGGEN_DEF d = teste::descritor_fixo("livre.log");
    d.desabilita = 0x07;
    LOGGEN_instala(&d, 0);
    EXPECT_EQ(LOGGEN_dump(&d, "x", "", "a", 1), 0);
    LOGGEN_desinstala(&d);
    EXPECT_THAT(teste::textos("livre.log"), ElementsAre("x[1]61 a"));
}

}  // namespace
