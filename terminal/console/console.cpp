// The console over ncurses: one 25 by 80 pad holds the screen, a sub-pad of it is the current window.
#include "pvconsole.h"

#include <curses.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Both are null before initconio and after doneconio; drawing calls do nothing while conio_scr is
// null.
struct _win_st *ZCONIO_janela_25x80 = nullptr;
struct _win_st *conio_scr = nullptr;
int directvideo = 0;

namespace {

// fim_registrado keeps the atexit registration to one across restarts; frente and fundo hold the
// last textattr without its blink bit.
struct Estado {
    bool iniciado;
    bool fim_registrado;
    // The current window on the screen (0-based), kept for the refresh and gettextinfo.
    int linha0, coluna0, linhas, colunas;
    int frente, fundo;
};

Estado estado{false, false, 0, 0, CONIO_LINHAS, CONIO_COLUNAS, 7, 0};

// PC colour order to ncurses colours.
constexpr short kCorCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void prepara(WINDOW *w) {
    keypad(w, TRUE);
    meta(w, TRUE);
    idlok(w, FALSE);
    scrollok(w, TRUE);
    immedok(w, TRUE);
}

// Pairs 1 to 64 cover the 8 by 8 background and foreground combinations, leaving pair 0 to the
// terminal's colours, and bright foregrounds share their dark colour's pair. Example: 15 on 1
// gives 1*8+7+1 = 16. With fewer pairs, the larger numbers all take the top one.
int par_de(int fundo, int frente) {
    int par = fundo * 8 + (frente & 7) + 1;
    if (par >= COLOR_PAIRS) par = COLOR_PAIRS - 1;
    return par;
}

// Foreground 7 or 15 on black returns 0, the terminal's colours, before blink and bold are looked
// at. Example: 0x8E is pair 0*8+6+1 = 7 with blink and, since 14 is at least 8, bold.
chtype palavra_de(int atributo) {
    const int frente = atributo & 15;
    const int fundo = (atributo >> 4) & 7;
    if ((frente == 7 || frente == 15) && fundo == 0) return 0;
    chtype palavra = 0;
    const int par = par_de(fundo, frente);
    // When COLOR_PAIRS is 1 or less, par_de gives 0 or less and only blink and bold are kept.
    if (par > 0) palavra = COLOR_PAIR(par);
    if ((atributo & 0x80) != 0) palavra |= A_BLINK;
    if (frente >= 8) palavra |= A_BOLD;
    return palavra;
}

// The refresh rectangle of atualiza always reaches row 24 and column 79, so a smaller terminal is
// resized in curses to 25 by 80.
void guarda_tamanho() {
    if (estado.iniciado && (LINES < CONIO_LINHAS || COLS < CONIO_COLUNAS)) resizeterm(CONIO_LINHAS, CONIO_COLUNAS);
}

void fim_na_saida() { doneconio(); }

// The lazy start and the size guard that every call but cursor, nocursor and kbhit begins with.
void prepara_chamada() {
    initconio();
    guarda_tamanho();
}

// Brings the terminal up to date: the whole pad, then the window so that the cursor stands at its cursor.
void atualiza(bool marca_tudo) {
    WINDOW *pad = ZCONIO_janela_25x80;
    if (pad == nullptr) return;
    // touchwin marks every pad line changed, so pnoutrefresh copies all of it and not only the
    // lines curses already marked.
    if (marca_tudo) touchwin(pad);
    pnoutrefresh(pad, 0, 0, 0, 0, CONIO_LINHAS - 1, CONIO_COLUNAS - 1);
    if (conio_scr != nullptr) {
        pnoutrefresh(conio_scr, 0, 0, estado.linha0, estado.coluna0, estado.linha0 + estado.linhas - 1,
                     estado.coluna0 + estado.colunas - 1);
    }
    doupdate();
}

// One character into the current window by the output rules; false when the write failed.
bool escreve(int c) {
    WINDOW *w = conio_scr;
    if (w == nullptr) return false;
    int y, x, maxy, maxx;
    getyx(w, y, x);
    getmaxyx(w, maxy, maxx);
    // A line feed keeps the column; on the last line the window's lines move up one and the cursor
    // stays on that line.
    if (c == '\n') {
        if (y < maxy - 1) {
            wmove(w, y + 1, x);
        } else {
            wscrl(w, 1);
            wmove(w, y, x);
        }
        return true;
    }
    if (c == '\r') {
        wmove(w, y, 0);
        return true;
    }
    if (c < 32 || c == 127) c = ' ';
    // The bottom-right cell is never written, so that writing never scrolls the window.
    if (y == maxy - 1 && x == maxx - 1) return true;
    // waddchnstr neither moves the cursor nor interprets the byte, so the move is done below.
    const chtype celula = static_cast<chtype>(c & 0xFF) | getattrs(w);
    if (waddchnstr(w, &celula, 1) == ERR) return false;
    // At the right edge the next line always exists, because the last line's right-edge cell
    // returned above.
    if (x + 1 < maxx) {
        wmove(w, y, x + 1);
    } else {
        wmove(w, y + 1, 0);
    }
    return true;
}

// Writes a text taking each byte as a signed character; false at the first failed write.
bool escreve_texto(const char *texto) {
    for (const char *p = texto; *p != '\0'; ++p) {
        // Through signed char, bytes 128 to 255 fall under 32 and show as blanks; putch passes its
        // value unchanged and writes them as given.
        if (!escreve(static_cast<signed char>(*p))) return false;
    }
    return true;
}

bool dentro_do_pad(int linha, int coluna) {
    return linha >= 1 && linha <= CONIO_LINHAS && coluna >= 1 && coluna <= CONIO_COLUNAS;
}

}  // namespace

extern "C" {

void initconio(void) {
    if (estado.iniciado) return;
    // Set first, so the textattr at the end, which reaches initconio again through
    // prepara_chamada, returns at once.
    estado.iniciado = true;
    initscr();
    guarda_tamanho();
    start_color();
    nonl();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    // The standard screen counts as drawn from here on, so that reading keys from it never paints it over the pad.
    refresh();

    WINDOW *pad = newpad(CONIO_LINHAS, CONIO_COLUNAS);
    ZCONIO_janela_25x80 = pad;
    if (pad != nullptr) {
        prepara(pad);
        werase(pad);
        conio_scr = subpad(pad, CONIO_LINHAS, CONIO_COLUNAS, 0, 0);
        if (conio_scr != nullptr) prepara(conio_scr);
        estado.linha0 = estado.coluna0 = 0;
        estado.linhas = CONIO_LINHAS;
        estado.colunas = CONIO_COLUNAS;
        atualiza(true);
    }
    // With -1 curses does not look for waiting keys during a refresh, so typed-ahead keys do not
    // put output off.
    typeahead(-1);

    if (has_colors() && COLOR_PAIRS > 1) {
        for (int fundo = 0; fundo < 8; ++fundo) {
            for (int frente = 0; frente < 8; ++frente) {
                init_pair(static_cast<short>(par_de(fundo, frente)), kCorCurses[frente], kCorCurses[fundo]);
            }
        }
    }
    textattr(7);
    if (!estado.fim_registrado) {
        estado.fim_registrado = true;
        std::atexit(fim_na_saida);
    }
}

void doneconio(void) {
    if (!estado.iniciado) return;
    guarda_tamanho();
    echo();
    noraw();
    nl();
    // The sub-pad goes first, since ncurses refuses to delete a window that still has sub-windows.
    if (conio_scr != nullptr) delwin(conio_scr);
    if (ZCONIO_janela_25x80 != nullptr) delwin(ZCONIO_janela_25x80);
    conio_scr = nullptr;
    ZCONIO_janela_25x80 = nullptr;
    endwin();
    estado.iniciado = false;
}

void textmode(void) { prepara_chamada(); }

int window(int left, int top, int right, int bottom) {
    prepara_chamada();
    // A refused rectangle returns 0 and keeps the current window.
    if (right < left || bottom < top || ZCONIO_janela_25x80 == nullptr) return 0;
    if (conio_scr != nullptr) delwin(conio_scr);
    // Example: window 10 5 30 20 is a 16 by 21 sub-pad at row 4, column 9. A rectangle past the
    // pad, such as right 81, makes subpad fail and leaves no window.
    conio_scr = subpad(ZCONIO_janela_25x80, bottom - top + 1, right - left + 1, top - 1, left - 1);
    if (conio_scr == nullptr) return 0;
    // The new sub-pad draws in the terminal's colours until the next textattr, while gettextinfo
    // still reports estado's attribute.
    prepara(conio_scr);
    estado.linha0 = top - 1;
    estado.coluna0 = left - 1;
    estado.linhas = bottom - top + 1;
    estado.colunas = right - left + 1;
    atualiza(false);
    return 1;
}

void clrscr(void) {
    prepara_chamada();
    if (conio_scr == nullptr) return;
    werase(conio_scr);
    wmove(conio_scr, 0, 0);
    atualiza(true);
}

void clreol(void) {
    prepara_chamada();
    if (conio_scr == nullptr) return;
    wclrtoeol(conio_scr);
    atualiza(false);
}

void insline(void) {
    prepara_chamada();
    if (conio_scr == nullptr) return;
    winsertln(conio_scr);
    atualiza(true);
}

void delline(void) {
    prepara_chamada();
    if (conio_scr == nullptr) return;
    wdeleteln(conio_scr);
    atualiza(false);
}

void gotoxy(int coluna, int linha) {
    prepara_chamada();
    if (conio_scr == nullptr) return;
    // wmove fails outside the window and the cursor then stays where it was.
    wmove(conio_scr, linha - 1, coluna - 1);
    atualiza(true);
}

int wherex(void) {
    prepara_chamada();
    return conio_scr == nullptr ? 1 : getcurx(conio_scr) + 1;
}

int wherey(void) {
    prepara_chamada();
    return conio_scr == nullptr ? 1 : getcury(conio_scr) + 1;
}

int putch(int c) {
    prepara_chamada();
    if (conio_scr == nullptr) return 0;
    const bool ok = escreve(c);
    atualiza(true);
    return ok ? c : 0;
}

void cputs(const char *texto) {
    prepara_chamada();
    if (conio_scr == nullptr || texto == nullptr) return;
    escreve_texto(texto);
    atualiza(true);
}

int cprintf(const char *formato, ...) {
    prepara_chamada();
    if (conio_scr == nullptr || formato == nullptr) return 0;
    char texto[8192];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(texto, sizeof texto, formato, args);
    va_end(args);
    const bool ok = escreve_texto(texto);
    atualiza(true);
    return ok ? 0 : -1;
}

char *cgets(char *buffer) {
    prepara_chamada();
    if (buffer == nullptr) return nullptr;
    // Read as unsigned, so the limit is 0 to 255.
    const int maximo = static_cast<unsigned char>(buffer[0]);
    int n = 0;
    for (;;) {
        const int k = wgetch(stdscr);
        if (k == ERR || k == '\r' || k == '\n' || k == KEY_ENTER) break;
        // Backspace drops the last character and blanks its cell unless the cursor is at column 0.
        // Example with a limit of 5: abx, backspace, cdefg, Enter gives abcde, length 5.
        if (k == 8 || k == 127 || k == KEY_BACKSPACE) {
            if (n > 0 && conio_scr != nullptr) {
                --n;
                int y, x;
                getyx(conio_scr, y, x);
                if (x > 0) {
                    wmove(conio_scr, y, x - 1);
                    escreve(' ');
                    wmove(conio_scr, y, x - 1);
                    atualiza(true);
                }
            } else if (n > 0) {
                --n;
            }
            continue;
        }
        if (k > 255 || n >= maximo) continue;
        buffer[2 + n++] = static_cast<char>(k);
        putch(k);
    }
    buffer[1] = static_cast<char>(n);
    buffer[2 + n] = '\0';
    return buffer + 2;
}

int getch_(void) {
    prepara_chamada();
    const int k = wgetch(stdscr);
    // A failed read gives 0; function keys come as curses codes, F1 as 265.
    return k == ERR ? 0 : k;
}

int getche(void) {
    const int k = getch_();
    if (k > 0 && k < 256) putch(k);
    return k;
}

int kbhit(void) {
    initconio();
    nodelay(stdscr, TRUE);
    // nodelay makes the read return ERR at once when no key waits; ungetch puts the key back for
    // the next read.
    const int k = wgetch(stdscr);
    nodelay(stdscr, FALSE);
    if (k == ERR) return 0;
    ungetch(k);
    return 1;
}

void textattr(int atributo) {
    prepara_chamada();
    if (conio_scr == nullptr) return;
    estado.frente = atributo & 15;
    estado.fundo = (atributo >> 4) & 7;
    const chtype palavra = palavra_de(atributo);
    // wattrset colours written characters; wbkgdset colours the blanks that clearing leaves.
    wattrset(conio_scr, static_cast<int>(palavra));
    wbkgdset(conio_scr, ' ' | palavra);
}

void textcolor(int cor) {
    prepara_chamada();
    textattr(cor + estado.fundo * 16);
}

void textbackground(int cor) {
    prepara_chamada();
    // Example: textbackground 9 after textattr 0x07 gives 9*16+7 = 0x97: background 1 with blink
    // on screen, 0x17 in estado.
    textattr(cor * 16 + estado.frente);
}

void highvideo(void) {
    textcolor(15);
    textbackground(0);
}

void lowvideo(void) {
    textbackground(0);
    textcolor(8);
}

void normvideo(void) {
    prepara_chamada();
    if (conio_scr == nullptr) return;
    // estado and the background are kept, so gettextinfo still reports the old attribute.
    wattrset(conio_scr, 0);
}

void cursor(void) { curs_set(1); }

void nocursor(void) { curs_set(0); }

int gettextinfo(conio_window_info *info) {
    prepara_chamada();
    const int atributo = estado.fundo * 16 + estado.frente;
    if (info != nullptr) {
        info->winleft = static_cast<uint8_t>(estado.coluna0 + 1);
        info->wintop = static_cast<uint8_t>(estado.linha0 + 1);
        info->winright = static_cast<uint8_t>(estado.coluna0 + estado.colunas);
        info->winbottom = static_cast<uint8_t>(estado.linha0 + estado.linhas);
        info->attribute = static_cast<conio_atributo>(atributo);
        info->normattr = 0;
        info->currmode = 3;
        info->screenheight = static_cast<uint8_t>(estado.linhas);
        info->screenwidth = static_cast<uint8_t>(estado.colunas);
        info->curx = static_cast<uint8_t>(wherex());
        info->cury = static_cast<uint8_t>(wherey());
    }
    return atributo;
}

int Zgettext(int left, int top, int right, int bottom, char *buffer) {
    prepara_chamada();
    WINDOW *pad = ZCONIO_janela_25x80;
    if (buffer == nullptr) return 1;
    unsigned char *p = reinterpret_cast<unsigned char *>(buffer);
    // Row by row, two bytes a cell, so the buffer needs 2*(right-left+1)*(bottom-top+1) bytes;
    // cells come from the pad in screen coordinates.
    for (int linha = top; linha <= bottom; ++linha) {
        for (int coluna = left; coluna <= right; ++coluna) {
            if (pad == nullptr || !dentro_do_pad(linha, coluna)) {
                *p++ = 0xFF;
                *p++ = 0xFF;
                continue;
            }
            const chtype celula = mvwinch(pad, linha - 1, coluna - 1);
            // Example: a written with 0x1F has pair 16 and bold: 0x10 | 0x80 = 0x90.
            unsigned char codigo = static_cast<unsigned char>(PAIR_NUMBER(static_cast<int>(celula)) & 0x3F);
            if ((celula & A_BLINK) != 0) codigo |= 0x40;
            if ((celula & A_BOLD) != 0) codigo |= 0x80;
            *p++ = static_cast<unsigned char>(celula & A_CHARTEXT);
            *p++ = codigo;
        }
    }
    return 1;
}

int Zputtext(int left, int top, int right, int bottom, const char *buffer) {
    prepara_chamada();
    WINDOW *pad = ZCONIO_janela_25x80;
    if (pad == nullptr || buffer == nullptr) return 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(buffer);
    int resultado = 1;
    for (int linha = top; linha <= bottom && resultado != 0; ++linha) {
        // p moves two bytes for skipped cells too, keeping the buffer aligned with the rectangle.
        for (int coluna = left; coluna <= right; ++coluna, p += 2) {
            if (!dentro_do_pad(linha, coluna)) continue;
            chtype celula = static_cast<chtype>(p[0]) | COLOR_PAIR(p[1] & 0x3F);
            if ((p[1] & 0x40) != 0) celula |= A_BLINK;
            if ((p[1] & 0x80) != 0) celula |= A_BOLD;
            // The first failed move or write ends both loops with result 0; the screen is still
            // refreshed.
            if (wmove(pad, linha - 1, coluna - 1) == ERR || waddchnstr(pad, &celula, 1) == ERR) {
                resultado = 0;
                break;
            }
        }
    }
    atualiza(true);
    return resultado;
}

}  // extern "C"
