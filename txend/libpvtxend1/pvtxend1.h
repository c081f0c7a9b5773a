/* libpvtxend1: the older build of the transaction-end library. Its exports are those of pvfimtrn.h, over this
   smaller context, for the provider types 1 to 4 (TECHNIK, NEPOS, LINKC, NEPOS2) and 10 to 19 (the own
   transaction-end service), validation only; its SOAP calls go over its own socket transport and it logs to
   the SOAP log under "ZFIMTRN". */
#ifndef PVTXEND1_H
#define PVTXEND1_H

#include <stddef.h>
#include <stdint.h>

#include "pvfimtrn.h"
#include "pvvalue.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The context block: allocated by the library, zeroed at every initialisation. */
struct ZFIMTRN_CTX {
    uint32_t tratamento;                   /* provider type, 1 to 4 or 10 to 19 */
    int32_t linhas;                        /* lines found by the last text adjustment */
    char impressao[ZFIMTRN_TAM_TEXTO];     /* to print on the receipt; empty when nothing */
    char exibicao[ZFIMTRN_TAM_TEXTO];      /* to show to the operator or customer */
    char titulo[ZFIMTRN_TAM_TEXTO];        /* its title */
    char rodape[ZFIMTRN_TAM_TEXTO];        /* its footer */
    int32_t timeout;                       /* seconds exibicao is shown */
    int32_t resultado;                     /* 0 nothing done, 2 not accepted, 4 done */
    uint32_t tipo;                         /* the numeric arguments of the last validation */
    uint32_t loja;
    uint32_t pdv;
    uint32_t cupom;
    VALOR valor;                           /* purchase amount */
    char descritor[ZFIMTRN_TAM_DESCRITOR]; /* field-entry descriptor */
    uint32_t descritor_pronto;             /* 1 once descritor is final for this initialisation */
};

#pragma GCC visibility pop

#ifdef __cplusplus
}
#define PVTXEND1_STATIC_ASSERT static_assert
#else
#define PVTXEND1_STATIC_ASSERT _Static_assert
#endif

PVTXEND1_STATIC_ASSERT(sizeof(ZFIMTRN_CTX) == 2392, "ZFIMTRN_CTX size");
PVTXEND1_STATIC_ASSERT(offsetof(ZFIMTRN_CTX, timeout) == 2056 && offsetof(ZFIMTRN_CTX, cupom) == 2076 &&
                           offsetof(ZFIMTRN_CTX, valor) == 2080 && offsetof(ZFIMTRN_CTX, descritor) == 2086 &&
                           offsetof(ZFIMTRN_CTX, descritor_pronto) == 2388,
                       "ZFIMTRN_CTX layout");

#endif /* PVTXEND1_H */
