/* Control of the keyboard stand-in: the keys letec hands out, the beeps bip counted, and what happened when
   the script ran dry. */
#ifndef PVTEST_TECLADO_H
#define PVTEST_TECLADO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The peripheral layer's functions that the stand-in exports. */
int letec(unsigned char *tecla);
int bip(void);

/* A script entry that makes one try of letec find no key waiting. */
#define TECLADO_NADA 0xFFFFu
/* Keys of the script: the keyboard's 16-bit keystrokes (scan code in the high byte, character in the low). */
#define TECLADO_SCAN(scan) ((uint16_t)((scan) << 8))

/* Empties the script and the counts; the key for a dry script becomes 27. */
void TECLADO_zera(void);
/* Appends keystrokes, or the characters of a text as plain keys. */
void TECLADO_acrescenta(const uint16_t *teclas, int quantidade);
void TECLADO_texto(const char *texto);
/* What letec gives once the script has run out: the test's way out of any entry (an end key of it). */
void TECLADO_fuga(uint8_t tecla);
/* Keys still in the script, beeps, tries of letec and keys given past the end of the script. After 200 of
   those the stand-in stops the process, so that an entry that never ends fails instead of spinning. */
int TECLADO_restantes(void);
int TECLADO_bips(void);
int TECLADO_tentativas(void);
int TECLADO_excessos(void);

#ifdef __cplusplus
}
#endif

#endif /* PVTEST_TECLADO_H */
