/* The records of the native command set's fiscal-memory readers (ECFIF_X_traz_usuario, ECFIF_X_traz_evento), which
   both drivers of that command set (libpvfpnative, libpvfpreceipt) fill. */
#ifndef PVFPNATIVA_H
#define PVFPNATIVA_H

#include <stddef.h>
#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

#define ECFNAT_LINHAS_USUARIO 5
#define ECFNAT_TAM_LINHA_USUARIO 51
#define ECFNAT_ICMS 10
#define ECFNAT_ISS 4
#define ECFNAT_TOTAIS 9

/* Event types of the fiscal memory. */
#define ECFNAT_EV_INTERVENCAO 27
#define ECFNAT_EV_TROCA_VERSAO 28
#define ECFNAT_EV_TROCA_CGC 29
#define ECFNAT_EV_TROCA_MOEDA 30
#define ECFNAT_EV_REDUCAO 31

/* Totals of a Z-reduction event, in record order. */
#define ECFNAT_TOT_SUBSTITUICAO 0
#define ECFNAT_TOT_ISENCAO 1
#define ECFNAT_TOT_NAO_INCIDENCIA 2
#define ECFNAT_TOT_DESC_ICMS 3
#define ECFNAT_TOT_CANC_ICMS 4
#define ECFNAT_TOT_ACRESC_ICMS 5
#define ECFNAT_TOT_DESC_ISSQN 6
#define ECFNAT_TOT_CANC_ISSQN 7
#define ECFNAT_TOT_ACRESC_ISSQN 8

#pragma pack(push, 1)
/* One taxpayer of the fiscal memory (280 bytes). Values are 16 BCD digits. */
typedef struct ECFNAT_USUARIO {
    uint8_t inicio[3];          /* day, month, year (BCD); zero when unknown */
    int32_t numero_ecf;         /* number as fiscal printer (firmware major version 2 or less) */
    uint8_t cro_valido;
    int32_t cro_inicio;         /* restart counter when the taxpayer began */
    int32_t cro_fim;            /* ... when the next one began, or the printer's current one */
    uint8_t venda_valida;
    uint8_t venda_bruta[8];
    char linhas[ECFNAT_LINHAS_USUARIO][ECFNAT_TAM_LINHA_USUARIO];
} ECFNAT_USUARIO;

/* A rate (two BCD bytes, two decimals) with its value. */
typedef struct ECFNAT_TRIBUTO {
    uint8_t aliquota[2];
    uint8_t valor[8];
} ECFNAT_TRIBUTO;

/* One event of the fiscal memory (238 bytes). */
typedef struct ECFNAT_EVENTO {
    uint8_t tipo;               /* ECFNAT_EV_* or another value */
    uint8_t decimais;           /* decimals of the values */
    uint8_t data[5];            /* day, month, year, hour (without the summer-time bit), minute (BCD) */
    uint8_t verao;              /* 1 on summer time */
    int32_t cro;
    int32_t crz;
    uint8_t versao[2];          /* ECFNAT_EV_TROCA_VERSAO: the new version */
    uint8_t venda_bruta[8];     /* ECFNAT_EV_REDUCAO: the day's gross sales */
    ECFNAT_TRIBUTO icms[ECFNAT_ICMS];
    ECFNAT_TRIBUTO iss[ECFNAT_ISS];
    uint8_t totais[ECFNAT_TOTAIS][8];
} ECFNAT_EVENTO;
#pragma pack(pop)

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
#define PVFPNATIVA_ASSERT(c, m) static_assert(c, m)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFPNATIVA_ASSERT(c, m) _Static_assert(c, m)
#endif
#ifdef PVFPNATIVA_ASSERT
PVFPNATIVA_ASSERT(sizeof(ECFNAT_USUARIO) == ECFIF_TAM_USUARIO, "taxpayer record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_USUARIO, numero_ecf) == 3, "taxpayer record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_USUARIO, cro_valido) == 7, "taxpayer record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_USUARIO, cro_inicio) == 8, "taxpayer record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_USUARIO, cro_fim) == 12, "taxpayer record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_USUARIO, venda_valida) == 16, "taxpayer record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_USUARIO, venda_bruta) == 17, "taxpayer record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_USUARIO, linhas) == 25, "taxpayer record");
PVFPNATIVA_ASSERT(sizeof(ECFNAT_EVENTO) == ECFIF_TAM_EVENTO, "event record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_EVENTO, data) == 2, "event record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_EVENTO, verao) == 7, "event record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_EVENTO, cro) == 8, "event record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_EVENTO, crz) == 12, "event record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_EVENTO, versao) == 16, "event record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_EVENTO, venda_bruta) == 18, "event record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_EVENTO, icms) == 26, "event record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_EVENTO, iss) == 126, "event record");
PVFPNATIVA_ASSERT(offsetof(ECFNAT_EVENTO, totais) == 166, "event record");
#undef PVFPNATIVA_ASSERT
#endif

#endif
