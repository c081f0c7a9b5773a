/* libpvconsole: a DOS-style text console of 25 lines by 80 columns over ncurses: a current window, PC text
   attributes, a cursor and keyboard reads, under the classic console names. Coordinates are 1-based. */
#ifndef PVCONSOLE_H
#define PVCONSOLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ncurses' window record (curses.h names it WINDOW). */
struct _win_st;

/* The PC text attribute: bits 0-3 foreground (0 to 15), bits 4-6 background (0 to 7), bit 7 blink. */
typedef uint8_t conio_atributo;

#define CONIO_PRETO 0
#define CONIO_AZUL 1
#define CONIO_VERDE 2
#define CONIO_CIANO 3
#define CONIO_VERMELHO 4
#define CONIO_MAGENTA 5
#define CONIO_MARROM 6
#define CONIO_CINZA_CLARO 7
#define CONIO_PISCA 0x80

#define CONIO_LINHAS 25
#define CONIO_COLUNAS 80

#pragma pack(push, 1)
/* What gettextinfo fills: the window in screen coordinates, the attributes, the mode (3), the window's size
   and the cursor inside the window. */
typedef struct conio_window_info {
    uint8_t winleft;
    uint8_t wintop;
    uint8_t winright;
    uint8_t winbottom;
    conio_atributo attribute;
    conio_atributo normattr;
    uint8_t currmode;
    uint8_t screenheight;
    uint8_t screenwidth;
    uint8_t curx;
    uint8_t cury;
} conio_window_info;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(conio_window_info) == 11, "conio_window_info is 11 bytes");
#else
_Static_assert(sizeof(conio_window_info) == 11, "conio_window_info is 11 bytes");
#endif

/* The 25 by 80 pad that holds the whole screen, and the sub-pad of the current window (NULL before the start,
   after the end, and the current window while a window call was refused). */
extern struct _win_st *ZCONIO_janela_25x80;
extern struct _win_st *conio_scr;
/* Kept for the application; the console does not read it. */
extern int directvideo;

void initconio(void);
void doneconio(void);
void textmode(void);
int window(int left, int top, int right, int bottom);
void clrscr(void);
void clreol(void);
void insline(void);
void delline(void);
void gotoxy(int coluna, int linha);
int wherex(void);
int wherey(void);
/* Writes one character; returns it, or 0 when the write failed. */
int putch(int c);
void cputs(const char *texto);
/* At most 8191 characters are formatted; a longer text is cut. 0, or -1 when a character write failed. */
int cprintf(const char *formato, ...) __attribute__((format(printf, 1, 2)));
/* buffer[0] the longest text, the text with echo into buffer + 2 (buffer holds buffer[0] + 3 bytes), its
   length into buffer[1]; returns buffer + 2. */
char *cgets(char *buffer);
int getch_(void);
int getche(void);
int kbhit(void);
void textattr(int atributo);
void textcolor(int cor);
void textbackground(int cor);
void highvideo(void);
void lowvideo(void);
void normvideo(void);
void cursor(void);
void nocursor(void);
int gettextinfo(conio_window_info *info);
/* Screen rectangle to and from a buffer of two bytes a cell: the character, then the console's own cell code
   (bits 0-5 colour pair, bit 6 blink, bit 7 bold). */
int Zgettext(int left, int top, int right, int bottom, char *buffer);
int Zputtext(int left, int top, int right, int bottom, const char *buffer);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVCONSOLE_H */
