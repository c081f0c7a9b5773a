/* The POS4000 terminal library (libPOS4000.so.1) as its callers use it: the keyboard link, the keys, the
   devices' data, the customer display and the drawer. Device numbers: 1 display, 8 keyboard, 16 barcode
   scanner, 64 card reader, 512 scale; drawer 1. Results marked int16_t are the library's 16-bit results. */
#ifndef POS4000_H
#define POS4000_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define K4_VISOR 1
#define K4_TECLADO 8
#define K4_CODBAR 16
#define K4_CARTAO 64
#define K4_BALANCA 512
#define K4_GAVETA 1

/* The longest text K4Read writes, its terminator included: callers give at least this much room. */
#define K4_TAM_LEITURA 240

/* Opens the keyboard link: 0 when open. */
int16_t K4OpenKt(int a, int b, int c, int d);
int16_t K4ClosKt(void);
/* Assigns a character to a key number. */
int16_t K4ASCUp(int tecla, int caracter);
/* *flag = 1 when data waits on the device, else 0. */
int16_t K4Buffer(int dispositivo, uint8_t *flag);
/* The next key: its key number and its character. */
int16_t K4InKb(uint8_t *numero, uint8_t *caracter);
/* The device's next data as a NUL-terminated text (at most K4_TAM_LEITURA bytes); *info its length. 0 = read. */
int16_t K4Read(int dispositivo, uint16_t *info, char *texto);
/* Discards the data waiting on the device. */
int16_t K4ClrBuf(int dispositivo);
/* The customer display: cursor on, 1-based position, text at the cursor, clear. */
int16_t K4Cursor(int visor);
int16_t K4GotoXY(int visor, int coluna, int linha);
int16_t K4Write(int visor, const char *texto);
int16_t K4ClrScr(int visor);
/* The drawer: open it; its status byte (0 = status read). */
int16_t K4OpenGv(int gaveta);
int16_t K4StatGv(int gaveta, uint8_t *status);

#ifdef __cplusplus
}
#endif

#endif
