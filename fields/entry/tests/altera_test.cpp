// Tests of editing a fixed-length text by character codes typed as numbers.
#include "pventry.h"

#include "pvtest_entrada.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pvtest::Entrada;

// The built-in reader, except that the carriage return comes with high byte 1: it ends the number entry
// though it is none of the action keys, and so ends the editing.
uint16_t leitor_com_saida() {
    const int tecla = pegatecla();
    return static_cast<uint16_t>(tecla == '\r' ? 0x100 | tecla : tecla + 512);
}

// Actions: store, restore and end, restore and go on, window right, window left, cursor right, cursor left.
const uint8_t kAcoes[] = {'G', 'X', 'Y', 'J', 'K', 'R', 'L', 255};

struct Caso {
    const char *nome;
    const char *inicial;
    int comprimento;
    const char *teclas;
    const char *resultado;
    int bips;
};

// A key that is none of the actions ends the editing and keeps the text.
const Caso kCasos[] = {
    {"StoresATypedCode", "ABCD", 4, "90G\r", "ZBCD", 0},
    {"StoresAndMovesRight", "ABCD", 4, "90G89G\r", "ZYCD", 0},
    {"PadsWithBlanks", "AB", 4, "\r", "AB  ", 0},
    {"CutsToTheLength", "ABCD", 2, "\r", "AB", 0},
    {"CodeAbove95Beeps", "ABCD", 4, "97G\r", "ABCD", 1},
    {"CodeBelow32Beeps", "ABCD", 4, "31G\r", "ABCD", 1},
    {"CursorRightThenStore", "ABCD", 4, "R48G\r", "A0CD", 0},
    {"CursorLeftAtZeroDoesNothing", "ABCD", 4, "L49G\r", "1BCD", 0},
    {"CursorRightAtTheLastBeeps", "AB", 2, "RR\r", "AB", 1},
    {"LastPositionKeepsTheCursor", "AB", 2, "R49G50G\r", "A2", 0},
    {"WindowLeftAtZeroBeeps", "AB", 2, "K\r", "AB", 1},
    {"WindowRightStopsAtTheLength", "AB", 2, "JJJ\r", "AB", 1},
    {"RestoreEnds", "ABCD", 4, "49G50GX", "ABCD", 0},
    {"RestoreGoesOn", "ABCD", 4, "49GY50G\r", "2BCD", 0},
};

class Altera : public Entrada, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override {
        Entrada::SetUp();
        ZZentra(3, 1, leitor_com_saida);
    }
};

TEST_P(Altera, EditsTheBuffer) {
    const Caso &c = GetParam();
    char buffer[16];
    teclas(c.teclas);
    EXPECT_EQ(Zalteratexto(3, c.inicial, buffer, c.comprimento, kAcoes), 1);
    EXPECT_STREQ(buffer, c.resultado);
    EXPECT_EQ(TECLADO_bips(), c.bips);
    EXPECT_EQ(TECLADO_restantes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, Altera, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST_F(Entrada, AlteratextoShowsTheMarkAtTheCursorFromTheWindowOffset) {
    char buffer[8];
    ZZentra(3, 1, leitor_com_saida);
    teclas("RJ\r");
    Zalteratexto(3, "ABCD", buffer, 4, kAcoes);
    // The last drawing: the text from offset 1 with the mark on the second character, then the empty number.
    EXPECT_EQ(pvtest::tela().linha(0, 4), std::string("\xFE" "CD "));
    EXPECT_STREQ(buffer, "ABCD");
}

TEST_F(Entrada, AlteratextoRefusesABufferOfNoLength) {
    char buffer[2] = {'x', 'x'};
    EXPECT_EQ(Zalteratexto(3, "AB", buffer, 0, kAcoes), 0);
    EXPECT_EQ(Zalteratexto(3, "AB", nullptr, 3, kAcoes), 0);
    EXPECT_EQ(TECLADO_tentativas(), 0);
}

}  // namespace
