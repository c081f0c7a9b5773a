/* libpvsalenotify: the sale-notification adapter (ZNOTFTRN_*). The application hands over a request document
   (root ENVIO: PDV, LOJA, OPERACAO and the operation's elements) and receives an answer document (root RETORNO:
   CODIGO, MENSAGEM and the operation's elements); the adapter reaches the sale-tracking system through the
   vendor library libTradeVisionClient.so, loaded at run time and named in "MVTFT000.CFG" (TIPO01 to TIPO03 = 1).
   It also exports its XML helpers, which build and read documents from small tables. Document handles are
   libpvxml's; texts are ISO-8859-1. */
#ifndef PVSALENOTIFY_H
#define PVSALENOTIFY_H

#include <stddef.h>
#include <stdint.h>

#include "pvxml.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

/* Result codes (CODIGO, and the exports' results). */
#define ZNOTFTRN_OK 0
#define ZNOTFTRN_ARGUMENTO_NULO 1    /* a null argument, or an empty text where digits were required */
#define ZNOTFTRN_FALHA_CARGA 2       /* the vendor library, the configuration dictionary or a buffer failed */
#define ZNOTFTRN_SEM_CONFIGURACAO 3  /* the configuration is missing, empty or names no valid system */
#define ZNOTFTRN_NAO_NUMERICO 5      /* a common element holds a character other than a digit */
#define ZNOTFTRN_OPERACAO_INVALIDA 6 /* OPERACAO outside 0 to 7 */
#define ZNOTFTRN_TIPO_INVALIDO 7     /* a read-table entry whose tipo is not 1 */
#define ZNOTFTRN_FALHA_VENDEDOR 8    /* the vendor library reported a failure, or its answer did not match */
#define ZNOTFTRN_SEM_FUNCAO 9        /* a vendor function is missing from the library */
#define ZNOTFTRN_RAIZ_INVALIDA 20    /* the request's root is not ENVIO */
#define ZNOTFTRN_SEM_ELEMENTO 21     /* a request element is missing */
#define ZNOTFTRN_FALHA_INICIO 30     /* the answer document could not be started */
#define ZNOTFTRN_FALHA_FECHAMENTO 31 /* the answer document could not be closed */
#define ZNOTFTRN_FALHA_NIVEL 32      /* an element could not be opened or closed */
#define ZNOTFTRN_FALHA_ELEMENTO 33   /* an element could not be written */

/* OPERACAO. */
#define ZNOTFTRN_NENHUMA 0
#define ZNOTFTRN_CONSULTA_CLIENTE 1
#define ZNOTFTRN_CONSULTA_PRODUTOS 2
#define ZNOTFTRN_CONSULTA_DESCONTO 3
#define ZNOTFTRN_CANCELA_ITEM 4
#define ZNOTFTRN_ABRE_CUPOM 5
#define ZNOTFTRN_FECHA_CUPOM 6
#define ZNOTFTRN_CANCELA_CUPOM 7

/* A read table: each entry's element (tipo 1) read into the caller's buffer of tcampo bytes. */
typedef struct ZNOTFTRN_ITEM_LE {
    int32_t tipo;
    const char *tag;
    char *campo;
    int32_t tcampo;
} ZNOTFTRN_ITEM_LE;
typedef struct ZNOTFTRN_TAB_LE {
    int32_t quantidade;
    ZNOTFTRN_ITEM_LE *itens;
} ZNOTFTRN_TAB_LE;

/* A write table: tipo 0 opens an element, 1 writes one with the text (null: empty), 2 closes the open one. */
typedef struct ZNOTFTRN_ITEM_MONTA {
    int32_t tipo;
    const char *tag;
    const char *campo;
} ZNOTFTRN_ITEM_MONTA;
typedef struct ZNOTFTRN_TAB_MONTA {
    int32_t quantidade;
    const ZNOTFTRN_ITEM_MONTA *itens;
} ZNOTFTRN_TAB_MONTA;

/* Loads the configured systems and the vendor library: 0 or the failure's code (_carrega is the same). */
int ZNOTFTRN_inicializa(void);
int ZNOTFTRN_carrega(void);
/* Ends every system (TradeVision_Finaliza) and unloads the library; 0. */
int ZNOTFTRN_finaliza(void);
/* _finaliza, then _carrega. */
int ZNOTFTRN_reinicia(void);

/* Runs the request and writes the answer document into *resposta: 0 when it was written (the outcome in
   CODIGO); 1 for a null handle address; the configuration's code when it cannot be loaded; 30 to 33 when
   the answer cannot be written. */
int ZNOTFTRN_executa(ZXML *resposta, ZXML *pedido);

/* XML helpers. An empty root name starts nothing. */
int ZNOTFTRN_inicia_montagem_XML(ZXML *documento, const char *raiz);
int ZNOTFTRN_fecha_montagem_XML(ZXML *documento);
int ZNOTFTRN_monta_XML(ZXML *documento, const ZNOTFTRN_TAB_MONTA *tabela);
int ZNOTFTRN_le_XML(ZXML *documento, const ZNOTFTRN_TAB_LE *tabela);

/* Adds the adapter's log to an archive session; the log service's result. */
int ZNOTFTRN_log_zipa(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#define PVSALENOTIFY_STATIC_ASSERT static_assert
#else
#define PVSALENOTIFY_STATIC_ASSERT _Static_assert
#endif

#if defined(__i386__)
PVSALENOTIFY_STATIC_ASSERT(sizeof(ZNOTFTRN_ITEM_LE) == 16 && sizeof(ZNOTFTRN_ITEM_MONTA) == 12 &&
                               sizeof(ZNOTFTRN_TAB_LE) == 8,
                           "ZNOTFTRN tables (i386)");
#elif defined(__x86_64__)
PVSALENOTIFY_STATIC_ASSERT(sizeof(ZNOTFTRN_ITEM_LE) == 32 && sizeof(ZNOTFTRN_ITEM_MONTA) == 24 &&
                               sizeof(ZNOTFTRN_TAB_LE) == 16,
                           "ZNOTFTRN tables (x86_64)");
#endif

#endif /* PVSALENOTIFY_H */
