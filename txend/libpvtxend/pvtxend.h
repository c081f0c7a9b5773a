/* libpvtxend: the transaction-end API (ZFIMTRN_*) and its parking-ticket providers, types 1 to 22: TECHNIK
   (1), NEPOS (2), LINKC (3), NEPOS2 (4), Torvela NEPOS (5), NEPOSPAG (6), WPS (7), WPST (8), AVCESTACI (9),
   the own transaction-end service (10 to 19), SKIDATA by ticket (20) and by plate (21), SYSPARKING (22).
   The exports both builds share are in pvfimtrn.h. */
#ifndef PVTXEND_H
#define PVTXEND_H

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
    uint32_t tratamento;                 /* provider type, 1 to 22 */
    int32_t linhas;                      /* lines found by the last text adjustment */
    char impressao[ZFIMTRN_TAM_TEXTO];   /* to print on the receipt; empty when nothing */
    char exibicao[ZFIMTRN_TAM_TEXTO];    /* to show to the operator or customer */
    char titulo[ZFIMTRN_TAM_TEXTO];      /* its title */
    char rodape[ZFIMTRN_TAM_TEXTO];      /* its footer */
    int32_t timeout;                     /* seconds exibicao is shown */
    int32_t resultado;                   /* 0 nothing done, 2 not accepted, 4 done */
    uint32_t tipo;                       /* the numeric arguments of the last operation */
    uint32_t loja;
    uint32_t pdv;
    uint32_t cupom;
    uint32_t guiche;                     /* validation only */
    uint32_t funcao;                     /* validation only */
    char nome_operador[30];              /* validation only */
    char token[300];                     /* saved field 3 */
    VALOR valor;                         /* purchase amount */
    VALOR valor_pagamento;               /* amount paid now (confirmation) */
    int32_t tempo_abono;                 /* trailing integer of the extended operations */
    int32_t sem_confirmar;               /* non-zero: the amount found needs no confirmation */
    VALOR valor_calculado;               /* amount to pay found by the value query */
    VALOR valor_pago;                    /* amount already paid; saved field 0 */
    int32_t referencia;                  /* provider's reference; saved field 1 */
    int32_t duracao;                     /* stay in minutes; saved field 2 */
    char descritor[ZFIMTRN_TAM_DESCRITOR]; /* field-entry descriptor */
    uint32_t descritor_pronto;           /* 1 once descritor is final for this initialisation */
    int32_t cod_falha;                   /* failure code of the last operation */
};

/* Failure codes (cod_falha) of the parking providers; the own service adds its codes 11 to 19 and the
   SOAP call's. */
#define ZFIMTRN_FALHA_MENSAGEM 8  /* the Torvela system answered with an error message */
#define ZFIMTRN_FALHA_ACESSO 9    /* the system was not reached or its answer refused */

/* As ZFIMTRN_inicializou without the descriptor. */
int ZFIMTRN_inicializou_com_valor(ZFIMTRN_HANDLE *h, uint32_t tratamento);

/* Ticket validation with the counter, the operator's function code and name (may be null) and an allowance
   time; the short forms pass 0. */
int ZFIMTRN_notifica_ex(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                        const char *ticket, const void *valor, uint32_t guiche, uint32_t funcao,
                        const char *nome_operador);
int ZFIMTRN_B_notifica(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                       const char *ticket, const void *valor, int32_t tempo_abono, uint32_t guiche, uint32_t funcao,
                       const char *nome_operador);
/* Value query. */
int ZFIMTRN_calcula_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                          const char *ticket, const void *valor);
int ZFIMTRN_B_calcula_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                            const char *ticket, const void *valor, int32_t tempo_abono);
/* Payment confirmation; the payment amount may be null. */
int ZFIMTRN_confirma_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                           const char *ticket, const void *valor);
int ZFIMTRN_B_confirma_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                             const char *ticket, const void *valor, int32_t tempo_abono);
int ZFIMTRN_C_confirma_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                             const char *ticket, const void *valor, const void *valor_pagamento,
                             int32_t tempo_abono);
/* Exemption; the purchase amount may be null. */
int ZFIMTRN_isenta_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                         const char *ticket, const void *valor);
int ZFIMTRN_B_isenta_valor(ZFIMTRN_HANDLE *h, uint32_t tipo, uint32_t loja, uint32_t pdv, uint32_t cupom,
                           const char *ticket, const void *valor, int32_t tempo_abono);

/* Saved fields: 0 valor_pago (an amount text), 1 referencia, 2 duracao, 3 token (store only). guardou: 1 when
   stored, 0 for a null text or another number; pegou: 1 when written, 0 for a number other than 0 to 2. */
int ZFIMTRN_guardou_campo(ZFIMTRN_HANDLE *h, int campo, const char *texto);
int ZFIMTRN_pegou_campo(ZFIMTRN_HANDLE *h, int campo, char *texto, int tamanho);

/* The address of valor_calculado (never null with a context). */
uint8_t *ZFIMTRN_aponta_valor_calculado(ZFIMTRN_HANDLE *h);
int32_t ZFIMTRN_pega_cod_falha(ZFIMTRN_HANDLE *h);
int32_t ZFIMTRN_sem_confirmar(ZFIMTRN_HANDLE *h);
int32_t ZFIMTRN_duracao(ZFIMTRN_HANDLE *h);

/* Does nothing. */
int ZFIMTRN_log_limpa_passado(void);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#define PVTXEND_STATIC_ASSERT static_assert
#else
#define PVTXEND_STATIC_ASSERT _Static_assert
#endif

/* The same layout on every target: no field needs more than 4-byte alignment. */
PVTXEND_STATIC_ASSERT(sizeof(ZFIMTRN_CTX) == 2768, "ZFIMTRN_CTX size");
PVTXEND_STATIC_ASSERT(offsetof(ZFIMTRN_CTX, impressao) == 8 && offsetof(ZFIMTRN_CTX, timeout) == 2056 &&
                          offsetof(ZFIMTRN_CTX, tipo) == 2064 && offsetof(ZFIMTRN_CTX, guiche) == 2080 &&
                          offsetof(ZFIMTRN_CTX, nome_operador) == 2088 && offsetof(ZFIMTRN_CTX, token) == 2118 &&
                          offsetof(ZFIMTRN_CTX, valor) == 2418 && offsetof(ZFIMTRN_CTX, tempo_abono) == 2432 &&
                          offsetof(ZFIMTRN_CTX, valor_calculado) == 2440 &&
                          offsetof(ZFIMTRN_CTX, referencia) == 2452 && offsetof(ZFIMTRN_CTX, descritor) == 2460 &&
                          offsetof(ZFIMTRN_CTX, cod_falha) == 2764,
                      "ZFIMTRN_CTX layout");
PVTXEND_STATIC_ASSERT(sizeof(ZFIMTRN_HANDLE) == 2 * sizeof(void *), "ZFIMTRN_HANDLE layout");

#endif /* PVTXEND_H */
