/* libpvaes: one-call AES-128-CBC encryption and decryption of a buffer, with PKCS#7 padding. */
#ifndef PVAES_H
#define PVAES_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Key and initialisation vector: 16 bytes each, always the caller's; the library keeps neither. */
#define ZCRIPAAA_TAM_CHAVE 16
#define ZCRIPAAA_TAM_BLOCO 16

/*
 * Encrypts *tamanho bytes at entrada into saida, which holds ZCRIPAAA_010(*tamanho) bytes, and sets *tamanho
 * to the bytes written (1 to 16 bytes of padding are always added). Returns 0, or the cipher's non-zero
 * status, in which case *tamanho is 0 and nothing is written to saida.
 */
int ZCRIPAAA_008(void *saida, const void *entrada, int *tamanho, const void *chave, const void *iv);

/*
 * Decrypts *tamanho bytes (a non-zero multiple of 16) at entrada into saida, which holds *tamanho bytes, and
 * sets *tamanho to the plain length. Returns 0, or the cipher's non-zero status (a wrong key or damaged data
 * shows as bad padding), in which case *tamanho is 0 and nothing is written to saida.
 */
int ZCRIPAAA_009(void *saida, const void *entrada, int *tamanho, const void *chave, const void *iv);

/* Size of the encrypted form of n bytes: (n + 16) rounded down to a multiple of 16. */
int ZCRIPAAA_010(int n);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVAES_H */
