/* The NCR fiscal-printer driver over NCR's protocol library (libNCRProt.so, bound by name): its persistent block,
   its own variables and the entries beyond the common interface (pvecfif.h) and what both NCR drivers export
   alike (pvfpncr_comum.h). */
#ifndef PVFPNCRPROT_H
#define PVFPNCRPROT_H

#include <stddef.h>
#include <stdint.h>

#include "pvecfif.h"
#include "pvfpncr_comum.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* The persistent block (1,769 bytes) that ECFIF_nvmem publishes. */
#pragma pack(push, 1)
typedef struct NCRLOCAL_DADOS {
    NCRLOCAL_COMUM comum;
    char linhas[243];          /* report lines waiting for command 204 (at most 242 characters) */
    uint8_t arg_cnf[4];        /* argument of the last ECFIF_inicia_cnf, little-endian */
    uint8_t contador_cnf;      /* registrations in the open non-fiscal document (wraps) */
    uint8_t documento;         /* open document: 0 none, 1 report, 2 non-fiscal, 4 linked, 8 sale receipt */
    uint8_t movimento;         /* 16 after the day's opening or a document, 32 after a Z reduction */
} NCRLOCAL_DADOS;
#pragma pack(pop)

extern NCRLOCAL_DADOS NCRLOCAL_d;

/* Opens and synchronises the link when it is not open: 0, 40 (no synchronisation) or 20900 + the binding code. */
int ECFNCRAUX_abre_porta(void);
/* The vendor function of a slot (0 NCREcfOpen ... 9 NCRRecuperaCuponsStatus) at *funcao: 0 or 20900 + n. */
int ECFNCRAUX_pega_funcao(int slot, const char *nome, void *funcao);
/* Closing the receipt (as ECFIF_fim_venda). */
int ECFNCR_fecha_cupom(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
#define PVFPNCRPROT_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFPNCRPROT_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVFPNCRPROT_STATIC_ASSERT
PVFPNCRPROT_STATIC_ASSERT(offsetof(NCRLOCAL_DADOS, linhas) == 1519, "pending report lines");
PVFPNCRPROT_STATIC_ASSERT(offsetof(NCRLOCAL_DADOS, arg_cnf) == 1762, "non-fiscal argument");
PVFPNCRPROT_STATIC_ASSERT(offsetof(NCRLOCAL_DADOS, contador_cnf) == 1766, "non-fiscal counter");
PVFPNCRPROT_STATIC_ASSERT(offsetof(NCRLOCAL_DADOS, documento) == 1767, "open document");
PVFPNCRPROT_STATIC_ASSERT(offsetof(NCRLOCAL_DADOS, movimento) == 1768, "movement mark");
PVFPNCRPROT_STATIC_ASSERT(sizeof(NCRLOCAL_DADOS) == 1769, "persistent block");
#undef PVFPNCRPROT_STATIC_ASSERT
#endif

#endif
