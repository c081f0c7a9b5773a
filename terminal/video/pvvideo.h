/* libpvvideo: the PC video-BIOS services of older screens (cursor, cursor shape, characters with an
   attribute, scrolling a rectangle) on the text console. */
#ifndef PVVIDEO_H
#define PVVIDEO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Cursor shapes (BIOS start and end scan lines). */
#define BIOSVID_CURSOR_NORMAL 0x0E0F
#define BIOSVID_CURSOR_GRANDE 0x040F
#define BIOSVID_CURSOR_OCULTO 0x0F0F

/* Position word: line in the high byte, column in the low, both 0-based. */
typedef struct BIOSVID_CURSOR {
    uint16_t posicao;
    uint16_t forma;
} BIOSVID_CURSOR;

#ifdef __cplusplus
static_assert(sizeof(BIOSVID_CURSOR) == 4, "a cursor record is two words");
#else
_Static_assert(sizeof(BIOSVID_CURSOR) == 4, "a cursor record is two words");
#endif

int BIOSVID_inicia_console(void);
void BIOSVID_poscur(int posicao);
void BIOSVID_le_cursor(BIOSVID_CURSOR *cursor);
void BIOSVID_tipo_cursor(int forma);
void BIOSVID_desliga_cursor(BIOSVID_CURSOR *cursor);
void BIOSVID_liga_cursor(BIOSVID_CURSOR *cursor);
void BIOSVID_restaura_cursor(const BIOSVID_CURSOR *cursor);
void BIOSVID_escreve(int caracter, int atributo, int quantidade);
void BIOSVID_escreve_avanca(int caracter, int atributo, int quantidade);
/* Scrolls the rectangle (corner words: line high, column low) up by linhas, or clears it for 0. */
void BIOSVID_scroll_up(int linhas, int atributo, int superior_esquerdo, int inferior_direito);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVVIDEO_H */
