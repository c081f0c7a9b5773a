/* libpvqrcode: the PNG image of a QR code, made by the program gera_qr_code.xz (found on PATH). */
#ifndef PVQRCODE_H
#define PVQRCODE_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Results of ZQRCODE_gera_png. */
#define ZQRCODE_ERRO_COMANDO 3    /* the command cannot be built (no memory, or no path or text) */
#define ZQRCODE_ERRO_PROCESSO 4   /* the program cannot be started */
#define ZQRCODE_ERRO_SEM_ARQUIVO 5 /* the program ran (or is missing) and no file is at the path */
#define ZQRCODE_ERRO_REMOCAO 6    /* a file already at the path cannot be removed */

/* The QR code of the text, with modules of tamanho pixels, into a new PNG file at caminho (an older file there is
   removed first). The text reaches the program as one argument, whatever characters it holds. 0 when the file is
   there afterwards. */
int ZQRCODE_gera_png(const char *caminho, const char *texto, int tamanho);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
