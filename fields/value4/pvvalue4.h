/* libpvvalue4: the money type VALOR4M with four stored decimals, and its conversions to and from VALOR. */
#ifndef PVVALUE4_H
#define PVVALUE4_H

#include <stdint.h>

/* VALOR and the format record by which amounts are edited. */
#include "pvvalue.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Money amount: 6-byte little-endian two's complement count of units, value = units / 10^VALOR4M_fixo. */
typedef uint8_t VALOR4M[6];

/* Decimals stored in a VALOR4M, initially 4. */
extern int VALOR4M_fixo;
int *VALOR4M_aponta_fixo(void);

/* Room of VALOR4M_edit_casas with decimals places, terminating zero included, plus the length of the
   currency text when the record shows it. */
#define PVVALUE4_TEXTO_EDITA(decimals) (24 + (decimals))

/* ---- Text ------------------------------------------------------------------------------------------------ */

/* Blanks, optional sign, digits, one "." and up to VALOR4M_fixo decimals; returns the sign of the result. */
int VALOR4M_atov(void *v, const char *text);
/* Plain text: optional "-", digits, "." and decimals digits (a negative count is taken as 0). */
void VALOR4M_vtoa(const void *v, char *out, int decimals);
/* Blanks, optional sign and digits as a raw count of units. */
void VALOR4M_atob(void *v, const char *text);
/* Exactly width characters: "-" when negative, then the lowest unit digits zero-padded (zeros beyond 20
   digits); empty for a width below 1. */
void VALOR4M_btoa(const void *v, char *out, int width);

/* The editing of _VALOR_formata and _VALOR_form_prot by the active format record. Return out. */
char *VALOR4M_formata(char *out, const char *text);
char *VALOR4M_form_prot(char *out, const char *text);
/* VALOR4M_vtoa with decimals places (0 to 100), then VALOR4M_formata; out holds
   PVVALUE4_TEXTO_EDITA(decimals) bytes. Returns out. */
char *VALOR4M_edit_casas(char *out, const void *v, int decimals);
/* VALOR4M_edit_casas with all VALOR4M_fixo stored decimals. */
char *VALOR4M_edita(char *out, const void *v);

/* ---- Arithmetic: as the _VALOR_ operations of the same names, with the same fixed factors ------------------ */

void VALOR4M_copia(void *dst, const void *src);
int VALOR4M_se_zero(const void *v);
int VALOR4M_comp(const void *a, const void *b);
void VALOR4M_soma(void *a, const void *b);
void VALOR4M_subtrai(void *a, const void *b);
void VALOR4M_op_mais(void *dst, const void *a, const void *b);
void VALOR4M_op_menos(void *dst, const void *a, const void *b);
/* dst = a * b / 100. */
void VALOR4M_op_vezes(void *dst, const void *a, const void *b);
/* dst = a * 100 / b, 0 when b is 0. */
void VALOR4M_op_divide(void *dst, const void *a, const void *b);
void VALOR4M_atr_long(void *v, int32_t n);
void VALOR4M_som_long(void *dst, const void *src, int32_t n);
void VALOR4M_sub_long(void *dst, const void *src, int32_t n);
void VALOR4M_mul_long(void *dst, const void *src, int32_t n);
/* dst = src / n toward zero, *rem = the signed remainder (rem may be NULL); n = 0 gives 0 and 0. */
void VALOR4M_div_long(void *dst, int32_t *rem, const void *src, int32_t n);
void VALOR4M_mul_byte(void *dst, const void *src, uint8_t m);
/* Returns the signed remainder; d = 0 stores 0 and returns 0. */
int VALOR4M_div_byte(void *dst, const void *src, uint8_t d);
/* dst = src * p / 10000, p in hundredths of a percent. */
void VALOR4M_porc_mul(void *dst, const void *src, int32_t p);
/* *out = a * 10000 / b, 0 when b is 0. */
void VALOR4M_porc_div(int32_t *out, const void *a, const void *b);
void VALOR4M_shift_direita(void *v);
void VALOR4M_shift_esquerda(void *v);
void VALOR4M_inverte_sinal(void *v);
/* Cut or round (half away from zero) to decimals places when VALOR4M_fixo exceeds them by 1 to 4. */
void VALOR4M_trunca(void *v, int decimals);
void VALOR4M_arredonda(void *v, int decimals);

/* ---- VALOR ------------------------------------------------------------------------------------------------- */

/* The VALOR of a VALOR4M with _VALOR_fixo places, extra decimals cut toward zero. */
void VALOR4M_para_VALORM(void *dst, const void *v);
/* The VALOR4M of a VALOR with VALOR4M_fixo places. */
void VALOR4M_de_VALORM(void *dst, const void *v);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#ifdef __cplusplus
static_assert(sizeof(VALOR4M) == 6, "VALOR4M is 6 bytes");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(VALOR4M) == 6, "VALOR4M is 6 bytes");
#endif

#endif /* PVVALUE4_H */
