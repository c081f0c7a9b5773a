/* libpvpromocode: promotional PIN codes: a 19-digit promotion number with its check digit, enciphered with
   DES under the campaign's key and written as 14 capital letters, and back. */
#ifndef PVPROMOCODE_H
#define PVPROMOCODE_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Result codes. */
#define PINCZ_OK 0
#define PINCZ_CHAVE_PARIDADE 1   /* the key has not odd parity */
#define PINCZ_CHAVE_FRACA 2      /* weak key */
#define PINCZ_CHAVE_ERRO 3       /* any other key or cipher failure */
#define PINCZ_PIN_CARACTER 10    /* a character that is no letter, no letters at all, or more than 64 bits */
#define PINCZ_PIN_LETRA_TAM 21   /* the length letter is not a letter */
#define PINCZ_PIN_TAMANHO 22     /* the length letter does not match the letters that follow */
#define PINCZ_PIN_FAIXA 23       /* the deciphered number has 20 digits */
#define PINCZ_PIN_DIGITO 24      /* the deciphered number fails its check digit */
#define PINCZ_NUMERO_INVALIDO 34 /* the number is not 19 decimal digits */

/* flags bit 0: a length letter ('O' for the 14 letters) leads the PIN. */
#define PINCZ_FLAG_LETRA_TAMANHO 1

/* Room for a PIN with its length letter, and for a number, terminating zeros included. */
#define PINCZ_TAM_PIN 16
#define PINCZ_TAM_NUMERO 20

/*
 * Makes the PIN of a 19-digit number (its last digit is replaced by the check digit) under the key, a decimal
 * text whose 64-bit value's 8 little-endian bytes are the DES key. saida receives the 14 letters (after an 'O'
 * with PINCZ_FLAG_LETRA_TAMANHO) and a NUL. 0, 1, 2, 3 or 34.
 */
int PINCZ_EXTR_gera(char *saida, const char *numero, const char *chave, int flags);

/*
 * Reads a PIN behind two leading characters of any kind (ignorado is not used): the length letter with
 * PINCZ_FLAG_LETRA_TAMANHO, then the letters in either case. saida receives the 19 digits and a NUL.
 * 0, 1, 2, 3, 10, 21, 22, 23 or 24.
 */
int PINCZ_EXTR_extrai(char *saida, const char *pin, int ignorado, const char *chave, int flags);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVPROMOCODE_H */
