// The video-BIOS calls carried out on the console.
#include "pvvideo.h"

#include "pvconsole.h"

#include <curses.h>

#include <cstdlib>

namespace {

// Carries out the video-BIOS calls with the console library and curses: positions and rectangles
// arrive as words with the 0-based line high and column low and become 1-based console
// coordinates. Both write calls share one helper that maps line-drawing codes to plain characters
// and splits the attribute into foreground and background. Cursor shapes map to the curses
// visibility levels 0, 1 and 2, and the scroll call works in a temporary window, then restores the
// window, cursor and attribute it found.
int sem_moldura(int c) {
    switch (c) {
        case 0xB3:
        case 0xBA: return '|';
        case 0xC4:
        case 0xCD: return '-';
        case 0xB7: case 0xB8: case 0xBB: case 0xBC: case 0xBD: case 0xBE: case 0xBF: case 0xC0:
        case 0xC8: case 0xC9: case 0xD3: case 0xD4: case 0xD5: case 0xD6: case 0xD9: case 0xDA: return ' ';
        default: return c;
    }
}

void escreve(int caracter, int atributo, int quantidade, bool avanca) {
    // Only the low byte of each argument counts, so a count of 256 writes nothing.
    const int c = sem_moldura(caracter & 0xFF);
    const int a = atributo & 0xFF;
    const int n = quantidade & 0xFF;
    // textattr replaces the whole attribute, so it comes first with the foreground and
    // textbackground then sets the high nibble: 0x4E gives colour 14 on colour 4.
    textattr(a & 15);
    textbackground(a >> 4);
    const int x = wherex(), y = wherey();
    for (int i = 0; i < n; ++i) putch(c);
    // Only the non-advancing form puts the cursor back, and not for a single character, which
    // leaves it after that character.
    if (!avanca && n != 1) gotoxy(x, y);
}

}  // namespace

extern "C" {

int BIOSVID_inicia_console(void) {
    initconio();
    // doneconio runs at exit, so the terminal is restored even if the caller never does it.
    std::atexit(doneconio);
    return 0;
}

void BIOSVID_poscur(int posicao) { gotoxy((posicao & 0xFF) + 1, ((posicao >> 8) & 0xFF) + 1); }

void BIOSVID_le_cursor(BIOSVID_CURSOR *cursor) {
    if (cursor == nullptr) return;
    cursor->posicao = static_cast<uint16_t>((wherey() - 1) * 256 + (wherex() - 1));
    // curses reports the visibility only when setting it: curs_set returns the level before, so 1
    // is set to learn it and 0 or 2 is set back.
    const int antes = curs_set(1);
    if (antes == 0) {
        cursor->forma = BIOSVID_CURSOR_OCULTO;
        curs_set(0);
    } else if (antes == 2) {
        cursor->forma = BIOSVID_CURSOR_GRANDE;
        curs_set(2);
    } else {
        cursor->forma = BIOSVID_CURSOR_NORMAL;
    }
}

void BIOSVID_tipo_cursor(int forma) {
    // Any shape other than the large or hidden one becomes the normal cursor.
    curs_set(forma == BIOSVID_CURSOR_GRANDE ? 2 : forma == BIOSVID_CURSOR_OCULTO ? 0 : 1);
}

void BIOSVID_desliga_cursor(BIOSVID_CURSOR *cursor) {
    BIOSVID_le_cursor(cursor);
    curs_set(0);
}

void BIOSVID_liga_cursor(BIOSVID_CURSOR *cursor) {
    BIOSVID_le_cursor(cursor);
    curs_set(1);
}

void BIOSVID_restaura_cursor(const BIOSVID_CURSOR *cursor) {
    if (cursor != nullptr) BIOSVID_tipo_cursor(cursor->forma);
}

void BIOSVID_escreve(int caracter, int atributo, int quantidade) { escreve(caracter, atributo, quantidade, false); }

void BIOSVID_escreve_avanca(int caracter, int atributo, int quantidade) {
    escreve(caracter, atributo, quantidade, true);
}

// The attribute argument is not used: cleared cells take the console's current attribute.
void BIOSVID_scroll_up(int linhas, int, int superior_esquerdo, int inferior_direito) {
    conio_window_info salvo{};
    gettextinfo(&salvo);
    window((superior_esquerdo & 0xFF) + 1, ((superior_esquerdo >> 8) & 0xFF) + 1, (inferior_direito & 0xFF) + 1,
           ((inferior_direito >> 8) & 0xFF) + 1);
    // A new window draws in the terminal's colours: the current attribute is applied to it for the clearing.
    textattr(salvo.attribute);
    const int n = linhas & 0xFF;
    if (n == 0) {
        clrscr();
    } else if (conio_scr != nullptr) {
        wscrl(conio_scr, n);
    }
    window(salvo.winleft, salvo.wintop, salvo.winright, salvo.winbottom);
    gotoxy(salvo.curx, salvo.cury);
    textattr(salvo.attribute);
}

}  // extern "C"
