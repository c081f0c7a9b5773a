/* libpvfilesign: RSA signing of regulatory files and buffers (MD5 or SHA-1), signature checks, digests,
   a 4-byte DES cipher, a DES and Base64 token codec for short texts, and the "LOGZAD" log channel. Every key
   is the caller's; the library keeps none. */
#ifndef PVFILESIGN_H
#define PVFILESIGN_H

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Digests. */
#define ZAD_DIGEST_MD5 1
#define ZAD_DIGEST_SHA1 2

/* Flags of the signing operations. */
#define ZAD_FLAG_CHAVE 1     /* sign with the caller's PEM private key; otherwise with a fresh 1024-bit key */
#define ZAD_FLAG_INVERTIDA 2 /* the signature's bytes last byte first */
#define ZAD_FLAG_HEX 8       /* buffer operations: the signature as uppercase hexadecimal text */

/* Result codes of the ZAD_ operations. */
#define ZAD_OK 0
#define ZAD_ARGUMENTO 1 /* unknown digest, missing data, destination too small */
#define ZAD_MEMORIA 2
#define ZAD_ABERTURA 3  /* the input cannot be opened or the output cannot be created */
#define ZAD_LEITURA 4
#define ZAD_ESCRITA 5
#define ZAD_MD5_INICIO 6
#define ZAD_MD5_ATUALIZA 7
#define ZAD_MD5_FIM 8
#define ZAD_SHA1_INICIO 9
#define ZAD_SHA1_ATUALIZA 10
#define ZAD_SHA1_FIM 11
#define ZAD_CHAVE 12       /* the key text cannot be read, or no key could be made */
#define ZAD_ASSINATURA 13  /* signing failed */
#define ZAD_VERIFICACAO 14 /* the signature does not check */
#define ZAD_FORMATO 15     /* a signature of the wrong length, or hexadecimal that does not convert */

/* Result codes of the token codec. */
#define ZCRIP64_MODO 26201          /* mode other than 1, or a missing argument */
#define ZCRIP64_BASE64 26210        /* the token is not Base64 of at most 80 bytes */
#define ZCRIP64_CHAVE_DECOD 26211   /* the key is refused (parity or weak key) */
#define ZCRIP64_QUADRO 26212        /* the deciphered block is not a token: wrong key or damaged token */
#define ZCRIP64_SAIDA_DECOD 26213   /* the text does not fit the output */
#define ZCRIP64_TEXTO_LONGO 26220   /* a text of 76 characters or more */
#define ZCRIP64_CHAVE_COD 26221     /* the key is refused (parity or weak key) */
#define ZCRIP64_SAIDA_COD 26222     /* the token does not fit the output */

/* Prepares OpenSSL and feeds its random generator from "/dev/urandom"; returns the bytes taken. */
int ZAD_000(void);

/* Signs (ZAD_002) every entry of diretorio whose name starts with prefixo (NULL: "RFD") into
   diretorio_saida, in name order. 0, or 1 when the directory cannot be opened. */
int ZAD_001(const char *diretorio, const char *diretorio_saida, const char *prefixo);

/* Signs the file entrada into the file saida with a signature line, and deletes entrada on success (it is
   kept on any failure, and no output is left). saida must not be entrada. */
int ZAD_005(const char *entrada, const char *saida, int flags, const char *chave, int digest);
/* The same, the output named by the first line of entrada (at most 255 characters) inside diretorio_saida;
   a name that is empty or holds "/" or ".." is refused with ZAD_ABERTURA. The rest of entrada is signed. */
int ZAD_006(const char *entrada, const char *diretorio_saida, int flags, const char *chave, int digest);
/* ZAD_005 and ZAD_006 with flags 0 (a fresh key), MD5 (ZAD_003, ZAD_002) or SHA-1 (ZAD_010, ZAD_011). */
int ZAD_003(const char *entrada, const char *saida);
int ZAD_010(const char *entrada, const char *saida);
int ZAD_002(const char *entrada, const char *diretorio_saida);
int ZAD_011(const char *entrada, const char *diretorio_saida);

/* MD5 (16 bytes) or SHA-1 (20 bytes) of n bytes into saida of tamanho bytes. */
int ZAD_004(void *saida, int tamanho, const void *dados, int n);
int ZAD_009(void *saida, int tamanho, const void *dados, int n);

/* Signs n bytes into destino of tamanho bytes: the signature's bytes, or with ZAD_FLAG_HEX their text and a
   NUL; *comprimento receives the bytes (or characters) written. tamanho must exceed 128 (256 with
   ZAD_FLAG_HEX) and hold the whole signature of the key (ZAD_ARGUMENTO otherwise). */
int ZAD_007(void *destino, int tamanho, int *comprimento, const void *dados, int n, int flags, const char *chave,
            int digest);

/* Checks a signature of n bytes with an RSA public key in PEM text. With ZAD_FLAG_HEX the signature is
   hexadecimal text of tamanho_assinatura characters (up to a NUL); otherwise tamanho_assinatura bytes, which
   must be the key's size. ZAD_FLAG_INVERTIDA: the signature is given last byte first. 0 when it checks,
   ZAD_VERIFICACAO when not. */
int ZAD_012(const void *dados, int n, const char *chave_publica, const void *assinatura, int tamanho_assinatura,
            int flags, int digest);

/* Writes the MD5 of the file entrada to the file saida as 32 uppercase hexadecimal digits and CR LF. */
int ZAD_008(const char *entrada, const char *saida);

/* Encipher / decipher exactly 4 bytes with DES in 64-bit cipher feedback; the 8-byte key is set to odd
   parity and also serves as the initialisation vector. Return 1 (0 when an argument is missing). */
int ZAD_013(const void *entrada, void *saida, const void *chave);
int ZAD_014(const void *entrada, void *saida, const void *chave);

/* Token codec for texts shorter than 76 characters under an 8-byte DES key; modo must be 1. The token is
   Base64 without line breaks. 0 or the ZCRIP64_ codes. */
int ZCRIP64_000(char *saida, int tamanho, int modo, const char *texto, const void *chave);
int ZCRIP64_001(char *saida, int tamanho, const char *token, int modo, const void *chave);

/* "ZAD 1.4.0". */
extern const char ZAD_texto_id_versao[];
const char *ZAD_versao_da_biblioteca(void);

/* The "LOGZAD" log channel (dated daily files under the log base directory). */
int ZAD_log_instalou(void);
int ZAD_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
int ZAD_log_vprint(const char *formato, va_list args);
int ZAD_log_p_vprint(const char *formato, va_list *args);
int ZAD_log_dump(const char *titulo, int opcoes, const void *dados, int n);
void ZAD_log_arqdump(const char *titulo, int opcoes, const char *path);
void ZAD_log_string(const char *prefixo, const char *meio, const char *texto, int max);
void ZAD_log_buf_print(const char *texto, int max, const char *formato, ...) __attribute__((format(printf, 3, 4)));

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVFILESIGN_H */
