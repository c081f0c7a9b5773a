/* libpvbase64: standard Base64 with "=" padding, in one call or as a streaming coder and decoder. */
#ifndef PVBASE64_H
#define PVBASE64_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Result codes. */
#define ZBASE64_SEM_MEMORIA_DECOD 25800      /* no memory for a decoder (or a null decoder) */
#define ZBASE64_BLOCO_PENDENTE_DECOD 25801   /* a character fed while a decoded block waits to be saved */
#define ZBASE64_FIM_NO_MEIO 25802            /* the text ended inside a block */
#define ZBASE64_DADO_APOS_IGUAL 25804        /* a data character after "=" */
#define ZBASE64_SEM_MEMORIA_COD 25810        /* no memory for a coder (or a null coder) */
#define ZBASE64_BLOCO_PENDENTE_COD 25811     /* a byte fed while a coded block waits to be saved */
#define ZBASE64_SAIDA_CHEIA_DECOD 25820      /* decoding output full */
#define ZBASE64_MAIS_CARACTERES 25821        /* need more characters (or the character was skipped) */
#define ZBASE64_BLOCO_DECODIFICADO 25822     /* a decoded block is ready */
#define ZBASE64_SAIDA_CHEIA_COD 25830        /* coding output full */
#define ZBASE64_MAIS_BYTES 25831             /* need more bytes */
#define ZBASE64_BLOCO_CODIFICADO 25832       /* a coded block is ready */

/* Output callback: stores valor at destino[deslocamento] and returns 0, or returns a code to stop. */
typedef int (*ZBASE64_GRAVA)(int deslocamento, int valor, void *destino, int tamanho);

/* Codes n bytes into saida (tamanho bytes, the terminating zero included). With largura_linha above 0 a
   line feed follows every (largura_linha + 3) / 4 groups of four characters and the last group.
   0, 25810 or 25830. */
int ZBASE64_codifica(char *saida, int tamanho, const void *dados, int n, int largura_linha);

/* Decodes a zero-terminated text into saida (tamanho bytes, not zero-terminated), skipping characters outside
   the alphabet and a third "="; on success stores the byte count at *decodificados (may be NULL).
   0, 25800, 25801, 25802, 25804 or 25820. */
int ZBASE64_decodifica(void *saida, int tamanho, int *decodificados, const char *texto);

/* Streaming coder: feed bytes (-1 for the end) and save each ready block through a callback. */
typedef struct ZB64CODIF ZB64CODIF;
int ZB64CODIF_cria(ZB64CODIF **out, int largura_linha);
void ZB64CODIF_destroi(ZB64CODIF *coder);
/* 25831, 25832, 25811, or 0 once everything has been saved after the end. */
int ZB64CODIF_trata_um_byte(ZB64CODIF *coder, int byte);
/* Writes the ready block (or, after the end, the final line feed and the terminating zero); 0 or the
   callback's code, in which case nothing counts as written and the same call may be made again. */
int ZB64CODIF_salva_bloco(ZB64CODIF *coder, ZBASE64_GRAVA grava, void *destino, int tamanho);

/* Streaming decoder: feed characters (0 for the end) and save each ready block through a callback. */
typedef struct ZB64DECOD ZB64DECOD;
int ZB64DECOD_cria(ZB64DECOD **out);
void ZB64DECOD_destroi(ZB64DECOD *decoder);
/* 25821, 25822, 25801, 25804, or at the end 0 or 25802. */
int ZB64DECOD_trata_um_caracter(ZB64DECOD *decoder, int caracter);
/* Writes the ready block at the running output offset; 0 or the callback's code (nothing counts as
   written then). */
int ZB64DECOD_salva_bloco(ZB64DECOD *decoder, ZBASE64_GRAVA grava, void *destino, int tamanho);
/* Bytes decoded so far. */
int ZB64DECOD_tot_decodificados(const ZB64DECOD *decoder);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVBASE64_H */
