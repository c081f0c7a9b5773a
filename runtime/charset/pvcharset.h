/* libpvcharset: folding ISO-8859-1 text to plain 7-bit characters, and HTML character entities. */
#ifndef PVCHARSET_H
#define PVCHARSET_H

#include "pvdynstr.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Decoding modes: named entities give the ISO-8859-1 code in Z8859_MODO_8859, the folded plain character in
   any other mode. */
#define Z8859_MODO_PLANO 0
#define Z8859_MODO_8859 1

/* The code itself below 128, else its plain look-alike (a blank when there is none); a negative char counts
   by its low 7 bits. */
int Z8859_filtra_carac(int carac);
/* Folds texto in place; returns texto. */
char *Z8859_filtra_string(char *texto);
/* Copies at most n characters of texto, folded, and a terminating zero (saida holds n + 1); returns saida. */
char *Z8859_copia_filtrando(char *saida, int n, const char *texto);

/* Appends texto to s with the markup characters, control characters and upper-half codes as entities.
   Returns the dynamic string's code (0 on success). */
int Z8859_html_codifica_para_STRDINAM(STRDINAM *s, const char *texto);
/* The encoding of texto cut to at most n characters (never inside an entity), zero-filled up to saida[n]
   (saida holds n + 1); a plain copy when no dynamic string can be made. Returns saida. */
char *Z8859_html_copia_codificando(char *saida, int n, const char *texto);

/* Appends texto to s with the entities resolved. Returns the dynamic string's code (0 on success). */
int Z8859_html_decodifica_para_STRDINAM(STRDINAM *s, const char *texto, int modo);
/* The decoding of texto cut to at most n characters, zero-filled up to saida[n] (saida holds n + 1); when no
   dynamic string can be made, a plain copy (Z8859_MODO_8859) or a folded one. Returns saida. */
char *Z8859_html_copia_decodificando(char *saida, int n, const char *texto, int modo);
/* Decodes texto in place (the decoding is never longer); returns texto. */
char *Z8859_html_decodifica_string(char *texto, int modo);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVCHARSET_H */
