/* The ZFIMTRN_ exports that both builds of the transaction-end library have, libpvtxend (pvtxend.h) and the
   older libpvtxend1 (pvtxend1.h); each build's header defines its own context block ZFIMTRN_CTX and adds its
   own exports. A provider reports through the context: the operations return 0 whenever a provider handled
   the request, and the outcome, the texts and the failure code are read from the context. Texts are
   NUL-terminated ISO-8859-1; amounts are VALOR (pvvalue.h) passed by address. */
#ifndef PVFIMTRN_H
#define PVFIMTRN_H

#include <stdint.h>

#include "pvvalue.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The context block of a handle (its fields in the build's header). */
typedef struct ZFIMTRN_CTX ZFIMTRN_CTX;

/* One per transaction end, owned by the caller: the block the library allocated, and its size. */
typedef struct ZFIMTRN_HANDLE {
    ZFIMTRN_CTX *ctx; /* null when there is none */
    uint32_t tam;
} ZFIMTRN_HANDLE;

/* Sizes of the texts of the context. */
#define ZFIMTRN_TAM_TEXTO 512
#define ZFIMTRN_TAM_DESCRITOR 300

/* ---- Handle and context ---------------------------------------------------------------------------------- */

/* Empties the handle (no block); returns it. */
ZFIMTRN_HANDLE *ZFIMTRN_cria(ZFIMTRN_HANDLE *h);
/* Frees the block, if any, and empties the handle. */
void ZFIMTRN_destroi(ZFIMTRN_HANDLE *h);
/* 1 for a provider type this build knows, else 0. */
int ZFIMTRN_tipo_suportado(uint32_t tratamento);
/* Makes the context ready for that provider type (a block zeroed, kept when the handle held one of this
   build's size) and fills the buffer with its field-entry descriptor: 1; 0 for an unknown type (the handle
   is emptied) or when memory runs out. */
int ZFIMTRN_inicializou(ZFIMTRN_HANDLE *h, uint32_t tratamento, char *descritor, int tamanho);
/* The field-entry descriptor (computed once per initialisation), at most tamanho - 1 characters and a NUL. */
void ZFIMTRN_pega_descritor(ZFIMTRN_HANDLE *h, char *descritor, int tamanho);

/* Ticket validation. The ticket text is cut into five fields: a text that begins with a digit is field 1
   whole; otherwise its first character separates the fields that follow it. */
int ZFIMTRN_notifica(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                     const char *ticket, const void *valor);

/* Wraps the text at blanks for lines of that width (a longer word stays whole); returns its number of lines. */
int ZFIMTRN_ajusta_texto_impressao(ZFIMTRN_HANDLE *h, int largura);
int ZFIMTRN_ajusta_texto_exibicao(ZFIMTRN_HANDLE *h, int largura);
/* Addresses into the context, null when the text is empty; the display time is stored only with a text. */
char *ZFIMTRN_aponta_texto_impressao(ZFIMTRN_HANDLE *h);
char *ZFIMTRN_aponta_texto_exibicao(ZFIMTRN_HANDLE *h, int32_t *timeout);
char *ZFIMTRN_aponta_titulo_exibicao(ZFIMTRN_HANDLE *h);
char *ZFIMTRN_aponta_rodape_exibicao(ZFIMTRN_HANDLE *h);
/* Outcome of the last operation: 0 nothing done since the initialisation, 2 not accepted, 4 done. */
int32_t ZFIMTRN_pega_resultado(ZFIMTRN_HANDLE *h);

/* ---- Log ------------------------------------------------------------------------------------------------- */

int ZFIMTRN_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
int ZFIMTRN_log_dump(const char *titulo, const void *dados, int tamanho);
/* Does nothing (the log belongs to the channel it writes to). */
int ZFIMTRN_log_zipa(void);

/* Log options of the SOAP server descriptors (0 at load; a server's configuration may replace them). */
extern int32_t ZFIMTRN_log_opcoes;
/* "ZFIMTRN". */
extern const char ZFIMTRN_ident[8];

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* PVFIMTRN_H */
