// The debug areas in a real terminal (pvterm in a tmux window), and the value helpers.
#include "pvdebug.h"
#include "pvtest_console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using pvtest::Console;

TEST(Areas, PrintsContinueWhereTheyStoppedAndTheApplicationKeepsItsScreen) {
    Console c;
    c.chama("cputs " + pvtest::codifica("junk on line one"));
    c.chama("window 5 10 60 20");
    c.chama("gotoxy 3 4");
    c.chama("textattr 0x1E");
    const std::string antes = c.chama("gettextinfo");
    c.chama("zdepura0_print 11 ab");
    EXPECT_EQ(c.chama("gettextinfo"), antes);
    c.chama("zdepura0_print 11 cd");
    EXPECT_EQ(c.chama("gettextinfo"), antes);
    c.chama("cputs x");
    c.chama("zdepura1_caracter 2 3 0x41");
    c.chama("zdepura1_caracter 2 3 0x07");
    c.chama("zdepura1_caracter 4 4 0x42");
    const pvtest::Tela t = c.tela();
    EXPECT_EQ(t.linha(1), "abcd") << "the first call cleared the area";
    EXPECT_EQ(t.atributo(1, 1), 0x1F);
    EXPECT_EQ(t.linha(2), "A0742");
    EXPECT_EQ(t.atributo(2, 1), 0x07) << "code 3 is 0x0F: the terminal's own colours";
    EXPECT_EQ(t.atributo(2, 2), 0x0E);
    EXPECT_EQ(t.atributo(2, 4), 0x5E);
    EXPECT_EQ(t.em(13, 7).c, 'x') << "the application's window, cursor and attribute came back";
    EXPECT_EQ(t.atributo(13, 7), 0x1E);
}

TEST(Areas, FormattedTextIsCutAt511Characters) {
    Console c;
    c.chama("zdepuraXY_print 1 " + std::string(600, 'a'));
    const pvtest::Tela t = c.tela();
    int n = 0;
    for (int l = 1; l <= 15; ++l) {
        for (char ch : t.texto(l, 1, 80)) n += ch == 'a';
    }
    EXPECT_EQ(n, 511);
}

// zdepura2_home moves the area's cursor back to its start without clearing, so 'Z' overwrites the
// first '-' of "-- ok".
TEST(Areas, SequencesAndSeparators) {
    Console c;
    c.chama("set zdepura0_y0 20");
    c.chama("zdepura0_print 1 " + pvtest::codifica("x"));
    c.chama("zdepura2_separacao 1 " + pvtest::codifica("-- "));
    c.chama("zdepura2_sequencia 1 " + pvtest::codifica("ok"));
    c.chama("zdepura2_home 1");
    c.chama("zdepura2_separacao 1 Z");
    const pvtest::Tela t = c.tela();
    EXPECT_EQ(t.linha(20), "x") << "the geometry is read at each call";
    EXPECT_EQ(t.linha(3), "Z- ok");
}

// Digits come least significant first: 68 is digit 0 then digit 1, "01", and 4623 (68*68-1) is two
// digits of value 67, "''".
TEST(Valores, Base68AndErrno) {
    const struct {
        unsigned valor;
        const char *texto;
    } casos[] = {{0, "0"}, {68, "01"}, {67, "'"}, {36, "@"}, {37, "A"}, {63, "#"}, {4623, "''"}, {4624, "001"}};
    char buf[16];
    for (const auto &c : casos) EXPECT_STREQ(zdepura_ultoa(c.valor, buf, 0, 0), c.texto) << c.valor;
    EXPECT_STREQ(zdepura_descreve_ponteiro(68 * 68), "001");
    errno = 2;
    EXPECT_EQ(std::string(zdepura_descreve_errno()), std::string("(") + std::strerror(2) + ") ");
    errno = 100000;
    EXPECT_STREQ(zdepura_descreve_errno(), "(errno=100000) ");
    EXPECT_EQ(zdepura_delay(0), 0);
}

}  // namespace
