/* libpvbincode: a text form of up to 40 bytes of binary data, made of decimal numbers (CODIFBIN_*). */
#ifndef PVBINCODE_H
#define PVBINCODE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The most bytes a text carries; data are taken as this many bytes, zero-filled after their length. */
#define CODIFBIN_MAX_BYTES 40
/* Prefix used when the caller passes NULL. */
#define CODIFBIN_PREFIXO "!_"
/* Room for the longest text with a prefix of n characters, terminating zero included. */
#define CODIFBIN_TAM_TEXTO_PREFIXO(n) ((n) + 108)
/* The same with the default prefix. */
#define CODIFBIN_TAM_TEXTO CODIFBIN_TAM_TEXTO_PREFIXO(2)

/* Writes the text of tamanho (1 to 40) bytes of dados into out: the prefix, the letter of n (the count of
   8-byte groups up to the last one that is not zero: "p" for 0 ... "u" for 5), then for each group i the
   letter "p" + i and the group's unsigned little-endian value in decimal, then the letter of n again.
   Another length, or NULL data, gives an empty text. Returns out. */
char *CODIFBIN_codifica(char *out, const void *dados, int tamanho, const char *prefixo);

/* Reads a text of that form (each group 1 to 20 digits, at most 2^64 - 1; group letters in order; the
   closing letter equal to the opening one; nothing after it) and copies the first tamanho (1 to 40) bytes
   of its 40 into destino: 1. Any other form or length: 0, and destino is left alone. */
int CODIFBIN_extraiu(void *destino, int tamanho, const char *texto, const char *prefixo);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
