/* The NCR fiscal-printer driver over NCR's linked library (libncr.so): its persistent block and the entries beyond
   the common interface (pvecfif.h) and what both NCR drivers export alike (pvfpncr_comum.h). */
#ifndef PVFPNCR_H
#define PVFPNCR_H

#include <stddef.h>
#include <stdint.h>

#include "pvecfif.h"
#include "pvfpncr_comum.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* The persistent block (2,154 bytes) that ECFIF_nvmem publishes. */
#pragma pack(push, 1)
typedef struct NCRLOCAL_BLOCO {
    NCRLOCAL_COMUM comum;
    char linhas[224];          /* free text lines waiting for command 204 (at most 223 characters) */
    uint8_t arg_cnf[4];        /* argument of the last ECFIF_inicia_cnf, little-endian */
    uint8_t itens_cnf;         /* items registered in the open non-fiscal document */
    uint8_t reservado[404];
    uint8_t cnf_aberto;        /* 1 after ECFIF_inicia_cnf succeeded, 0 after any closing */
    uint8_t movimento;         /* 2 after the day's opening, an X reading or a document started */
} NCRLOCAL_BLOCO;
#pragma pack(pop)

extern NCRLOCAL_BLOCO NCRLOCAL_d;

/* Command 207 with the consumer's document, name and address. */
int ECFNCRAUX_dados_consumidor(const char *documento, const char *nome, const char *endereco);
/* The closing sequence with the eight trailer lines (null for a slot not in use). */
int ECFNCR_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                       const char *l5, const char *l6, const char *l7);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
#define PVFPNCR_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFPNCR_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVFPNCR_STATIC_ASSERT
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, linhas) == 1519, "text lines");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, arg_cnf) == 1743, "non-fiscal argument");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, itens_cnf) == 1747, "non-fiscal items");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, cnf_aberto) == 2152, "non-fiscal mark");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, movimento) == 2153, "movement mark");
PVFPNCR_STATIC_ASSERT(sizeof(NCRLOCAL_BLOCO) == 2154, "persistent block");
#undef PVFPNCR_STATIC_ASSERT
#endif

#endif
