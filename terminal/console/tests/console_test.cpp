// The console in a real terminal: pvterm makes the calls in an 80 by 25 tmux window and the screen is read back
// cell by cell, with its colours.
#include "pvtest_console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pvtest::codifica;
using pvtest::Console;
using pvtest::Tela;

std::string rep(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// mostrado and informado differ where the drawing differs from the report: white on black loses
// bold and blink, and a background above 7 turns into the blink bit.
struct CasoAtributo {
    const char *chamadas;   // calls made before writing "X" at column 1 of the case's line
    int mostrado;           // the attribute the terminal shows
    int informado;          // what gettextinfo reports
};

TEST(Console, AttributesShowAsTheirColours) {
    const CasoAtributo casos[] = {
        {"textattr 0x07", 0x07, 0x07},
        {"textattr 0x0F", 0x07, 0x0F},  // the terminal's own colours, not bold
        {"textattr 0x1F", 0x1F, 0x1F},  // bold white on blue
        {"textattr 0x8E", 0x8E, 0x0E},  // blinking bold yellow on black
        {"textattr 0x4A", 0x4A, 0x4A},  // bright green on red
        {"textattr 0x07;textbackground 9", 0x97, 0x17},  // background 1 and the blink bit
        {"textattr 0x1E;highvideo", 0x07, 0x0F},
        {"textattr 0x1E;lowvideo", 0x08, 0x08},
        {"textattr 0x20;textcolor 12", 0x2C, 0x2C},
    };
    Console c;
    int linha = 1;
    // Each case writes its X at column 1 of its own line, so the whole screen can be checked in
    // one read at the end.
    for (const CasoAtributo &caso : casos) {
        std::string chamadas = caso.chamadas;
        size_t ini = 0;
        c.chama("gotoxy 1 " + std::to_string(linha));
        // Calls are split at semicolons and made in order.
        while (ini < chamadas.size()) {
            size_t fim = chamadas.find(';', ini);
            if (fim == std::string::npos) fim = chamadas.size();
            c.chama(chamadas.substr(ini, fim - ini));
            ini = fim + 1;
        }
        c.chama("cputs X");
        // Checked at once, while the case's attribute is still current.
        EXPECT_EQ(c.chama_int("gettextinfo"), caso.informado) << caso.chamadas;
        ++linha;
    }
    const Tela t = c.tela();
    for (int i = 0; i < static_cast<int>(sizeof casos / sizeof casos[0]); ++i) {
        EXPECT_EQ(t.em(i + 1, 1).c, 'X') << casos[i].chamadas;
        EXPECT_EQ(t.atributo(i + 1, 1), casos[i].mostrado) << casos[i].chamadas << "\n" << t.descreve();
    }
    EXPECT_EQ(c.encerra(), 0);
}

TEST(Console, FillingTheWholeScreenLeavesTheBottomRightCellAndNeverScrolls) {
    Console c;
    std::string texto;
    for (int i = 0; i < 2000; ++i) texto += static_cast<char>('A' + i % 26);
    c.chama("cputs " + codifica(texto));
    const Tela t = c.tela();
    EXPECT_EQ(t.texto(1, 1, 80), texto.substr(0, 80));
    EXPECT_EQ(t.texto(25, 1, 79), texto.substr(1920, 79));
    EXPECT_EQ(t.em(25, 80).c, ' ');
    EXPECT_EQ(c.chama("wherex") + "," + c.chama("wherey"), "80,25");
}

struct CasoSaida {
    const char *nome;
    const char *janela;  // "left top right bottom"
    std::string texto;
    std::string esperado[3];  // the window's first three lines (of its width) after the text
    const char *cursor;       // "x,y" in the window
};

TEST(Console, OutputRules) {
    const CasoSaida casos[] = {
        {"line feed moves down keeping the column", "1 1 10 3", "ab\ncd", {"ab", "  cd", ""}, "5,2"},
        {"carriage return goes to column 1", "1 1 10 3", "abcd\rX", {"Xbcd", "", ""}, "2,1"},
        {"line feed on the last line scrolls", "1 1 10 2", "ab\ncd\nef", {"  cd", "    ef", ""}, "7,2"},
        {"wraps at the right edge", "1 1 4 3", "abcdef", {"abcd", "ef", ""}, "3,2"},
        {"controls, 127 and the upper half show as blanks", "1 1 10 1",
         std::string("a\tb\x7f" "c\xe9" "d\x01"), {"a b c d", "", ""}, "9,1"},
        {"a one-line window drops the last cell", "1 1 5 1", "abcdefgh", {"abcd", "", ""}, "5,1"},
    };
    Console c;
    for (const CasoSaida &caso : casos) {
        c.chama("window 1 1 80 25");
        c.chama("clrscr");
        c.chama(std::string("window ") + caso.janela);
        c.chama("cputs " + codifica(caso.texto));
        EXPECT_EQ(c.chama("wherex") + "," + c.chama("wherey"), caso.cursor) << caso.nome;
        const Tela t = c.tela();
        for (int l = 0; l < 3; ++l) {
            // Only the first 10 columns, with trailing blanks trimmed.
            std::string linha = t.texto(l + 1, 1, 10);
            while (!linha.empty() && linha.back() == ' ') linha.pop_back();
            EXPECT_EQ(linha, caso.esperado[l]) << caso.nome << ", line " << l + 1;
        }
    }
}

TEST(Console, PutchWritesTheUpperHalfAsGivenAndTextsDoNot) {
    Console c;
    c.chama("gotoxy 1 2");
    // cputs goes through escreve_texto and putch does not, so the same byte 0xE9 shows
    // differently.
    c.chama("cputs " + codifica("x\xe9y"));
    EXPECT_EQ(c.tela().texto(2, 1, 3), "x y");
    // The raw terminal output must not hold the byte at all.
    EXPECT_EQ(c.janela().saida_bruta().find('\xe9'), std::string::npos) << "a text's upper-half byte is a blank";
    c.chama("gotoxy 1 1");
    EXPECT_EQ(c.chama_int("putch 0xE9"), 0xE9);
    c.tela();
    EXPECT_NE(c.janela().saida_bruta().find('\xe9'), std::string::npos) << "putch's byte reaches the terminal";
}

TEST(Console, RefusedWindowKeepsTheCurrentOneAndANewWindowDrawsInDefaultColours) {
    Console c;
    c.chama("textattr 0x1E");
    EXPECT_EQ(c.chama_int("window 10 5 30 20"), 1);
    EXPECT_EQ(c.chama_int("window 10 5 9 20"), 0);  // right < left
    c.chama("cputs ab");
    // gettextinfo: window 10,5 to 30,20, attribute 0x1E, normal 0, mode 3, 16 lines, 21 columns, cursor 3,1.
    EXPECT_EQ(c.chama("gettextinfo"), "30 0A051E141E000310150301");
    c.chama("gotoxy 1 2");
    c.chama("textattr 0x1E");
    c.chama("cputs cd");
    const Tela t = c.tela();
    EXPECT_EQ(t.texto(5, 10, 2), "ab");
    EXPECT_EQ(t.atributo(5, 10), 0x07) << "before any attribute call, a new window draws in default colours";
    EXPECT_EQ(t.texto(6, 10, 2), "cd");
    EXPECT_EQ(t.atributo(6, 10), 0x1E);
}

TEST(Console, WindowOutsideTheScreenLeavesNoWindow) {
    Console c;
    // Column 81 lies past the pad, so subpad fails and conio_scr is left null; output calls then
    // return 0 and wherex and wherey give 1 each.
    EXPECT_EQ(c.chama_int("window 1 1 81 25"), 0);
    EXPECT_EQ(c.chama("conio_scr"), "0");
    EXPECT_EQ(c.chama("putch 65"), "0");
    EXPECT_EQ(c.chama("cprintf %25s abc"), "0");
    EXPECT_EQ(c.chama("wherex") + c.chama("wherey"), "11");
    EXPECT_EQ(c.chama_int("window 1 1 80 25"), 1);
    EXPECT_EQ(c.chama("putch 65"), "65");
}

TEST(Console, LineEditing) {
    Console c;
    c.chama("cputs " + codifica("line1\r\nline2\r\nline3"));
    c.chama("gotoxy 3 2");
    c.chama("clreol");
    c.chama("gotoxy 1 1");
    c.chama("insline");
    c.chama("gotoxy 1 4");
    c.chama("delline");
    const Tela t = c.tela();
    EXPECT_EQ(t.linha(1), "");
    EXPECT_EQ(t.linha(2), "line1");
    EXPECT_EQ(t.linha(3), "li");
    EXPECT_EQ(t.linha(4), "");
}

TEST(Console, SavedRectangleComesBackExactly) {
    Console c;
    c.chama("gotoxy 2 2");
    c.chama("textattr 0x1F");
    c.chama("cputs ab");
    c.chama("textattr 0x8E");
    c.chama("cputs cd");
    c.chama("textattr 0x07");
    c.chama("cputs ef");
    const std::string salvo = c.chama("Zgettext 2 2 7 3");
    ASSERT_EQ(salvo.substr(0, 2), "1 ");
    const std::string celulas = salvo.substr(2);
    // Six columns by two lines, two bytes a cell, each byte as two hex digits.
    ASSERT_EQ(celulas.size(), 2u * 2 * 12);
    // a: pair 1*8+7+1 = 16 with bold; c: pair 7, blink and bold; e: the default pair.
    EXPECT_EQ(celulas.substr(0, 4), "6190");
    EXPECT_EQ(celulas.substr(8, 4), "63C7");
    EXPECT_EQ(celulas.substr(16, 4), "6500");
    const Tela antes = c.tela();
    c.chama("clrscr");
    EXPECT_EQ(c.chama("Zputtext 2 2 7 3 " + celulas), "1");
    const Tela depois = c.tela();
    for (int l = 2; l <= 3; ++l) {
        for (int col = 2; col <= 7; ++col) {
            EXPECT_EQ(depois.em(l, col).c, antes.em(l, col).c) << l << "," << col;
            EXPECT_EQ(depois.atributo(l, col), antes.atributo(l, col)) << l << "," << col;
        }
    }
    EXPECT_EQ(c.chama("Zgettext 2 2 7 3"), salvo);
    // Cells outside the screen read as FF FF and are skipped when written back.
    EXPECT_EQ(c.chama("Zgettext 80 25 81 25").substr(2, 4), "2000");
    EXPECT_EQ(c.chama("Zgettext 80 25 81 25").substr(6), "FFFF");
    // Writes Z at 80,25 straight into the pad and skips column 81.
    EXPECT_EQ(c.chama("Zputtext 80 25 81 25 5A005A00"), "1");
}

TEST(Console, KeysWaitingAndRead) {
    Console c;
    EXPECT_EQ(c.chama("kbhit"), "0");
    c.janela().texto("q");
    // espera retries until kbhit answers 1; kbhit leaves the key waiting, so it still answers 1
    // next time.
    ASSERT_TRUE(pvtest::espera([&] { return c.chama("kbhit") == "1"; }));
    EXPECT_EQ(c.chama("kbhit"), "1");
    EXPECT_EQ(c.chama("getch_"), "113");
    c.janela().teclas({"F1"});
    // F1 comes as its curses code.
    EXPECT_EQ(c.chama("getch_"), "265");
    // Limit 5: x is erased by backspace and only cde of cdefg fits, so the reply is the length and
    // the bytes of abcde.
    c.envia("cgets 5");
    c.janela().texto("abx");
    c.janela().teclas({"BSpace"});
    c.janela().texto("cdefg");
    c.janela().teclas({"Enter"});
    EXPECT_EQ(c.resposta(), "5 6162636465");
    EXPECT_EQ(c.tela().linha(1), "abcde");
}

TEST(Console, FormattedTextIsCutAt8191Characters) {
    Console c;
    c.chama("window 1 1 10 1");
    // 8189 letters, a carriage return and "XYZ": only the X fits in the 8192-byte buffer.
    const std::string texto = rep('a', 8189) + "\rXYZ";
    // The text is 8193 characters, of which the buffer keeps 8191. In the 10 by 1 window the last
    // cell is never written, so the letters stop at column 9, the carriage return goes back to
    // column 1 and X overwrites the first letter.
    EXPECT_EQ(c.chama("cprintf %25s " + codifica(texto)), "0");
    EXPECT_EQ(c.tela().texto(1, 1, 10), "Xaaaaaaaa ");
}

}  // namespace
