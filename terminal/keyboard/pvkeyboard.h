/* libpvkeyboard: a PC-BIOS-style keyboard: a ring buffer of 128 key codes (scan code in the high byte,
   character in the low), filled from the local terminal's keyboard (ncurses), from the keys the remote
   presentations send, and by peripheral code; the BIOS read and peek services, and the translation of key codes
   into the system's one-byte key characters with a description of each. libpvkeyboardlocal is the same
   library without the remote source (no KBIOSTEC_ names). */
#ifndef PVKEYBOARD_H
#define PVKEYBOARD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ncurses' window record (curses.h names it WINDOW). */
struct _win_st;

/* A key code (BIOSTEC_tecla): bits 8-15 the scan code, bits 0-7 the character (0 or 0xE0 for keys without one). */
#define BIOSTEC_SEM_TECLA 0xFFFF

/* Key sources (BIOSTEC_habilitado, BIOSTEC_inicializado). */
#define BIOSTEC_LOCAL 1
#define BIOSTEC_REMOTO 2

#define BIOSTEC_TAMANHO_BUFFER 128
#define BIOSTEC_BUFFER_CHEIO 2

extern uint8_t BIOSTEC_habilitado;
extern uint8_t BIOSTEC_inicializado;
extern uint8_t BIOSTEC_teclado_numerico;
/* The window the local source reads; NULL: the console's current window. */
extern struct _win_st *NBIOSTEC_window;

/* Source key code (by its low byte) to key code; key code's scan code to key character (0xFF: none); key
   character to its description (NULL: none). */
extern int32_t NBIOSTEC_scantab[256];
extern uint8_t BIOSTEC_tabscan[256];
extern const char *BIOSTEC_tab_descri[256];

int BIOSTEC_inicializa(void);
int BIOSTEC_escala_buffer(void);
/* Appends a key code and polls the sources; 0, or 2 when the buffer is full (the key is dropped). */
int BIOSTEC_poe_no_buffer(int tecla);
/* For senders of keys: 2 above 101 keys buffered, then 1 for the next ten calls, else 0. */
int BIOSTEC_buffer_enchendo(void);
void BIOSTEC_limpa_buffer(void);
/* Takes up to 15 keys into saida[1..15]; saida[0] the number taken, saida[16] the keys left. */
int BIOSTEC_pega_buffer(int saida[17]);
int BIOSTEC_so_func00(void);
int BIOSTEC_so_func10(void);
int BIOSTEC_func00(void);
int BIOSTEC_func10(void);
int BIOSTEC_func01(void);
int BIOSTEC_func11(void);
int BIOSTEC_tem_extensoes(void);
int BIOSTEC_testa(void);
/* The key character (0 to 255) of a key code, or -1. */
int BIOSTEC_traduz(int tecla);
int BIOSTEC_letec(void);
int BIOSTEC_vetec(void);
/* Never NULL; "" for a character outside 0 to 255. */
const char *BIOSTEC_descreve(int caracter);

int NBIOSTEC_pega_tecla(void);
int NBIOSTEC_traduz(int tecla);

#ifndef PVKEYBOARD_SEM_REMOTO
extern int32_t KBIOSTEC_scantab[256];
int KBIOSTEC_pega_tecla(void);
int KBIOSTEC_traduz(int tecla);
#endif

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVKEYBOARD_H */
