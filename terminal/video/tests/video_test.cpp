// The video-BIOS calls in a real terminal (pvterm in a tmux window).
#include "pvtest_console.h"

#include <gtest/gtest.h>

namespace {

using pvtest::Console;

TEST(Video, CursorPositionAndShape) {
    Console c;
    c.chama("BIOSVID_inicia_console");
    c.chama("BIOSVID_poscur 0x0000");
    EXPECT_EQ(c.chama("wherex") + "," + c.chama("wherey"), "1,1");
    c.chama("BIOSVID_poscur 0x184F");
    EXPECT_EQ(c.chama("wherex") + "," + c.chama("wherey"), "80,25");
    // The cursor reads back as decimal position and shape; the fresh console shows the normal
    // shape.
    EXPECT_EQ(c.chama("BIOSVID_le_cursor"), std::to_string(0x184F) + " " + std::to_string(0x0E0F));
    c.chama("BIOSVID_desliga_cursor");
    EXPECT_EQ(c.chama("BIOSVID_le_cursor"), std::to_string(0x184F) + " " + std::to_string(0x0F0F));
    EXPECT_EQ(c.chama("BIOSVID_le_cursor"), std::to_string(0x184F) + " " + std::to_string(0x0F0F)) << "still hidden";
    c.chama("BIOSVID_tipo_cursor 0x040F");
    // liga_cursor reports the shape in force before it, the large one, then sets the normal shape.
    EXPECT_EQ(c.chama("BIOSVID_liga_cursor"), std::to_string(0x184F) + " " + std::to_string(0x040F));
    EXPECT_EQ(c.chama("BIOSVID_le_cursor"), std::to_string(0x184F) + " " + std::to_string(0x0E0F));
    c.chama("BIOSVID_restaura_cursor 0x0F0F");
    // substr(5) skips the position, 6223, and the space after it.
    EXPECT_EQ(c.chama("BIOSVID_le_cursor").substr(5), std::to_string(0x0F0F));
}

TEST(Video, CharactersWithAnAttribute) {
    Console c;
    c.chama("BIOSVID_poscur 0x0102");  // line 2, column 3
    // 0xC9 is written as a blank; ten of them in 0x1F fill columns 3 to 12 and leave the cursor at
    // column 3.
    c.chama("BIOSVID_escreve 0xC9 0x1F 10");
    EXPECT_EQ(c.chama("wherex") + "," + c.chama("wherey"), "3,2") << "the cursor stays";
    c.chama("BIOSVID_escreve_avanca 0xB3 0x4E 3");
    EXPECT_EQ(c.chama("wherex") + "," + c.chama("wherey"), "6,2");
    c.chama("BIOSVID_escreve 0x41 0x07 1");
    EXPECT_EQ(c.chama("wherex"), "7") << "one character leaves the cursor after it";
    c.chama("BIOSVID_poscur 0x0200");
    // 0xCD comes out as '-'; 0xE9 is not mapped and passes through unchanged.
    c.chama("BIOSVID_escreve_avanca 0xCD 0x07 2");
    c.chama("BIOSVID_escreve_avanca 0xE9 0x07 1");
    const pvtest::Tela t = c.tela();
    EXPECT_EQ(t.texto(2, 3, 10), "|||A      ");
    EXPECT_EQ(t.atributo(2, 3), 0x4E);
    EXPECT_EQ(t.atributo(2, 6), 0x07);
    EXPECT_EQ(t.atributo(2, 7), 0x1F);
    EXPECT_EQ(t.atributo(2, 8), 0x1F) << "bold white on blue blanks";
    EXPECT_EQ(t.atributo(2, 12), 0x1F);
    EXPECT_EQ(t.texto(3, 1, 2), "--");
}

TEST(Video, ScrollAndClearRectangles) {
    Console c;
    c.chama("cputs " + pvtest::codifica("L1\r\nL2\r\nL3\r\nL4"));
    c.chama("window 1 1 40 10");
    c.chama("gotoxy 5 6");
    c.chama("textattr 0x1E");
    c.chama("BIOSVID_scroll_up 1 0x00 0x0000 0x0209");  // lines 1 to 3, columns 1 to 10
    pvtest::Tela t = c.tela();
    EXPECT_EQ(t.linha(1), "L2");
    EXPECT_EQ(t.linha(2), "L3");
    EXPECT_EQ(t.linha(3), "");
    EXPECT_EQ(t.linha(4), "L4");
    EXPECT_EQ(c.chama("gettextinfo"), "30 0101280A1E00030A280506") << "window, cursor and attribute as they were";
    // A count of 0 clears the rectangle, here the whole 25 by 80 screen.
    c.chama("BIOSVID_scroll_up 0 0x00 0x0000 0x184F");
    t = c.tela();
    for (int l = 1; l <= 25; ++l) EXPECT_EQ(t.linha(l), "") << l;
    // Cleared cells: the terminal erases them in the background colour, which tmux does not report; the console
    // shows what they hold: a blank in pair 1 * 8 + 6 + 1 = 15, bold.
    EXPECT_EQ(c.chama("Zgettext 60 20 60 20"), "1 208F") << "cleared with the current attribute";
    EXPECT_EQ(c.chama("gettextinfo"), "30 0101280A1E00030A280506");
}

}  // namespace
