/* libpvvalue: byte-exact unsigned integers BIN1..BIN8, the money type VALOR, the number format record, a small
   printf and scanf that know amounts, and 6-bit text packing. */
#ifndef PVVALUE_H
#define PVVALUE_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Unsigned integers of 1 to 8 bytes, least significant byte first, at any address. */
typedef uint8_t BIN1[1];
typedef uint8_t BIN2[2];
typedef uint8_t BIN3[3];
typedef uint8_t BIN4[4];
typedef uint8_t BIN5[5];
typedef uint8_t BIN6[6];
typedef uint8_t BIN7[7];
typedef uint8_t BIN8[8];

/* Money amount: 6-byte little-endian two's complement count of units, value = units / 10^_VALOR_fixo. */
typedef uint8_t VALOR[6];

/* ---- Fixed-width integers ------------------------------------------------------------------------------ */

/* Longest text of an 8-byte number with a separator, terminating zero included. */
#define PVVALUE_TEXTO_BIN8 22
/* Longest text of _8toafixo_carac (29 decimals), terminating zero included. */
#define PVVALUE_TEXTO_CARAC 32

/* Text to integer with 0 decimals; return 1 when the stored value is not zero. */
int _ato1(void *dst, const char *text);
int _ato2(void *dst, const char *text);
int _ato3(void *dst, const char *text);
int _ato4(void *dst, const char *text);
int _ato5(void *dst, const char *text);
int _ato6(void *dst, const char *text);
int _ato7(void *dst, const char *text);
int _ato8(void *dst, const char *text);

/* Text to integer scaled by 10^decimals; digits beyond the width are lost. */
void _ato1fixo(void *dst, const char *text, int decimals);
void _ato2fixo(void *dst, const char *text, int decimals);
void _ato3fixo(void *dst, const char *text, int decimals);
void _ato4fixo(void *dst, const char *text, int decimals);
void _ato5fixo(void *dst, const char *text, int decimals);
void _ato6fixo(void *dst, const char *text, int decimals);
void _ato7fixo(void *dst, const char *text, int decimals);
/* Returns the decimals applied (0 for a negative count). */
int _ato8fixo(void *dst, const char *text, int decimals);

/* Integer to decimal text; out holds PVVALUE_TEXTO_BIN8 bytes. Return out. */
char *_1toa(char *out, const void *src);
char *_2toa(char *out, const void *src);
char *_3toa(char *out, const void *src);
char *_4toa(char *out, const void *src);
char *_5toa(char *out, const void *src);
char *_6toa(char *out, const void *src);
char *_7toa(char *out, const void *src);
char *_8toa(char *out, const void *src);

/* Integer to text with "." before the last decimals digits; out holds PVVALUE_TEXTO_BIN8 bytes for up to
   19 decimals, PVVALUE_TEXTO_CARAC beyond. Return out. */
char *_1toafixo(char *out, const void *src, int decimals);
char *_2toafixo(char *out, const void *src, int decimals);
char *_3toafixo(char *out, const void *src, int decimals);
char *_4toafixo(char *out, const void *src, int decimals);
char *_5toafixo(char *out, const void *src, int decimals);
char *_6toafixo(char *out, const void *src, int decimals);
char *_7toafixo(char *out, const void *src, int decimals);
char *_8toafixo(char *out, const void *src, int decimals);

/* The same with "," as separator. Return out. */
char *_1toafixV(char *out, const void *src, int decimals);
char *_2toafixV(char *out, const void *src, int decimals);
char *_3toafixV(char *out, const void *src, int decimals);
char *_4toafixV(char *out, const void *src, int decimals);
char *_5toafixV(char *out, const void *src, int decimals);
char *_6toafixV(char *out, const void *src, int decimals);
char *_7toafixV(char *out, const void *src, int decimals);
char *_8toafixV(char *out, const void *src, int decimals);

/* 8-byte integer to text with 0..29 decimals after separator (counts outside are clamped);
   out holds PVVALUE_TEXTO_CARAC bytes. Returns out. */
char *_8toafixo_carac(char *out, const void *src, int decimals, char separator);

/* Exactly width digits, the lowest ones, zero-padded on the left; empty for width <= 0. */
void _8btoa(const void *src, char *out, int width);

/* Zero-extension to 8 bytes. */
void _1to8(void *dst8, const void *src);
void _2to8(void *dst8, const void *src);
void _3to8(void *dst8, const void *src);
void _4to8(void *dst8, const void *src);
void _5to8(void *dst8, const void *src);
void _6to8(void *dst8, const void *src);
void _7to8(void *dst8, const void *src);

/* Low bytes of an 8-byte integer, no range check. */
void BIN8_8to1(void *dst, const void *src8);
void BIN8_8to2(void *dst, const void *src8);
void BIN8_8to3(void *dst, const void *src8);
void BIN8_8to4(void *dst, const void *src8);
void BIN8_8to5(void *dst, const void *src8);
void BIN8_8to6(void *dst, const void *src8);
void BIN8_8to7(void *dst, const void *src8);

/* Unsigned comparison: -1 when a < b, 0 when equal, 1 when a > b. */
int BIN1_compara(const void *a, const void *b);
int BIN2_compara(const void *a, const void *b);
int BIN3_compara(const void *a, const void *b);
int BIN4_compara(const void *a, const void *b);
int BIN5_compara(const void *a, const void *b);
int BIN6_compara(const void *a, const void *b);
int BIN7_compara(const void *a, const void *b);
int BIN8_compara(const void *a, const void *b);
int _8compara(const void *a, const void *b);

uint32_t _3ulong(const void *src);

/* 8-byte arithmetic modulo 2^64. */
void _8soma(void *dst, const void *a, const void *b);
void _8subtrai(void *dst, const void *a, const void *b);
/* Returns the remainder; a divisor of 0 stores 0 and returns 0. */
int _8byte_div_byte(void *dst, const void *src, uint8_t d);
void _8byte_mul_byte(void *dst, const void *src, uint8_t m);
void _8byte_som_byte(void *dst, const void *src, uint8_t b);

/* ---- Money ----------------------------------------------------------------------------------------------- */

/* Decimals stored in a VALOR (initially 2) and decimals shown when an amount is edited (initially 2). */
extern int _VALOR_fixo;
extern int _VALOR_centavos;

/* Longest text of _VALOR_edita, terminating zero included. */
#define PVVALUE_TEXTO_EDITA 28

/* Blanks, optional sign, digits, one "." and up to _VALOR_fixo decimals; returns the sign of the result. */
int _VALOR_atov(void *v, const char *text);
/* Plain text: optional "-", digits, "." and decimals digits (a negative count is taken as 0). */
void _VALOR_vtoa(const void *v, char *out, int decimals);
/* Blanks, optional sign and digits as a raw count of units. */
void _VALOR_atob(void *v, const char *text);
/* Exactly width characters (1..27): "-" when negative, then the lowest unit digits zero-padded.
   A width below 1 gives an empty text; one above 27 is taken as 27. */
void _VALOR_btoa(const void *v, char *out, int width);

/* _VALOR_vtoa with _VALOR_centavos decimals edited by the active format record; out holds
   PVVALUE_TEXTO_EDITA bytes (a longer edit is cut). Returns out. */
char *_VALOR_edita(char *out, const void *v);
/* _VALOR_edita into a static buffer of each function, so ten edited amounts can be alive at once. */
char *_VALOR_ed(const void *v);
char *_VALOR_ed1(const void *v);
char *_VALOR_ed2(const void *v);
char *_VALOR_ed3(const void *v);
char *_VALOR_ed4(const void *v);
char *_VALOR_ed5(const void *v);
char *_VALOR_ed6(const void *v);
char *_VALOR_ed7(const void *v);
char *_VALOR_ed8(const void *v);
char *_VALOR_ed9(const void *v);

/* Arithmetic in signed 64 bits, narrowed back to 6 bytes keeping the sign; destinations may be sources. */
void _VALOR_copia(void *dst, const void *src);
int _VALOR_se_zero(const void *v);
int _VALOR_comp(const void *a, const void *b);
void _VALOR_soma(void *a, const void *b);
void _VALOR_subtrai(void *a, const void *b);
void _VALOR_op_mais(void *dst, const void *a, const void *b);
void _VALOR_op_menos(void *dst, const void *a, const void *b);
/* dst = a * b / 100. */
void _VALOR_op_vezes(void *dst, const void *a, const void *b);
/* dst = a * 100 / b, 0 when b is 0. */
void _VALOR_op_divide(void *dst, const void *a, const void *b);
void _VALOR_atr_long(void *v, int32_t n);
void _VALOR_som_long(void *dst, const void *src, int32_t n);
void _VALOR_sub_long(void *dst, const void *src, int32_t n);
void _VALOR_mul_long(void *dst, const void *src, int32_t n);
/* dst = src / n toward zero, *rem = the signed remainder (rem may be NULL); n = 0 gives 0 and 0. */
void _VALOR_div_long(void *dst, int32_t *rem, const void *src, int32_t n);
void _VALOR_mul_byte(void *dst, const void *src, uint8_t m);
/* Returns the signed remainder; d = 0 stores 0 and returns 0. */
int _VALOR_div_byte(void *dst, const void *src, uint8_t d);
/* dst = src * p / 10000, p in hundredths of a percent. */
void _VALOR_porc_mul(void *dst, const void *src, int32_t p);
/* *out = a * 10000 / b (the share of a in b in hundredths of a percent), 0 when b is 0. */
void _VALOR_porc_div(int32_t *out, const void *a, const void *b);
void _VALOR_shift_direita(void *v);
void _VALOR_shift_esquerda(void *v);
void _VALOR_inverte_sinal(void *v);
/* Cut or round (half away from zero) to _VALOR_centavos decimals when _VALOR_fixo exceeds it by 1 or 2. */
void _VALOR_trunca(void *v);
void _VALOR_arredonda(void *v);
/* 6-byte amount to the sign-extended 8-byte operand and back. */
void VALORMi_conv_para_operando(void *dst8, const void *v);
void VALORMi_conv_de_operando(void *v, const void *src8);

/* ---- Number format record ------------------------------------------------------------------------------- */

/* How amounts and numbers are edited for display and print; one record is active per process. */
typedef struct ZFORMDEF {
    uint8_t casas_float;      /* decimals of edited floating-point numbers */
    char sep_decimal;         /* decimal separator */
    uint32_t flags_edicao;    /* bit 0: drop the decimal separator; bit k: no thousands separator at the
                                 k-th group boundary counted from the decimal point */
    char sep_milhar;          /* thousands separator */
    uint8_t pos_sinal;        /* 0: sign in front, otherwise after the number */
    char car_mais;            /* shown for a plus sign */
    uint8_t mostra_moeda;     /* 0: no currency text */
    uint8_t pos_moeda;        /* 0: currency in front, otherwise after */
    const char *moeda;        /* currency text */
    char sep_data;            /* date separator */
    char sep_hora;            /* time separator */
    uint8_t mostra_segundos;  /* 0: edited times have no seconds */
    const char *texto_segundo; /* kept for layout; no edit reads it */
    uint8_t digitos_verif;    /* digits split off by the check-number edit */
    char sep_verif;           /* placed before those digits */
    char car_protecao;        /* placed in front of protected amounts */
    char car_eco;             /* shown for each character of a hidden keyboard entry */
} ZFORMDEF;

/* The default record and the active one (initially &ZZdefform). */
extern ZFORMDEF ZZdefform;
extern ZFORMDEF *_ptrformato;

/* Makes record the active one (NULL selects ZZdefform); returns the active record. */
ZFORMDEF *Zformdef(ZFORMDEF *record);

/* Edits a plain number text by the active record; out may be text. Returns out. */
char *_VALOR_formata(char *out, const char *text);
/* _VALOR_formata into out + 1 with the protection character at out[0] (none when it is zero). Returns out. */
char *_VALOR_form_prot(char *out, const char *text);

/* ---- Formatted printing and scanning ------------------------------------------------------------------- */

/* Receives each character (0..255) of the formatted text; -1 aborts the formatting. */
typedef int (*VALORM_saida)(int carac);
/* in(0) gives the next character or -1 at the end of input; in(1) puts the last character read back and
   gives -1 when nothing can be put back. */
typedef int (*VALORM_entrada)(int devolve);

/* Conversions "%[-][0][width|*][.precision|*][l|h]letter": d u o x X c s and v (a pointer to a VALOR, edited
   by _VALOR_edita; a longer edit than a given width keeps its last width characters behind a "^"). Number
   arguments are int. argp is the caller's argument cursor, advanced in place past what the format took.
   Returns the characters sent, or -1 when out returned -1. */
int VALORM_p_format(VALORM_saida out, const char *format, va_list *argp);
/* The same with the argument cursor passed by value. */
int VALORM_format(VALORM_saida out, const char *format, va_list args);
/* Formats into buffer and a terminating zero; returns the characters written before the zero. */
int VALORM_sprintf(char *buffer, const char *format, ...);
/* Formats at most size - 1 characters into buffer and a terminating zero (nothing when size is 0); returns
   the length of the whole text, so a result of size or more tells that it was cut. */
int VALORM_snprintf(char *buffer, size_t size, const char *format, ...);
int VALORM_vsnprintf(char *buffer, size_t size, const char *format, va_list args);

/* Conversions "%[*][width][l]letter": d D h o O x X (32-bit int), c (one byte), s (width + 1 bytes, width
   127 when not given), v (a VALOR of whole units). pointers names one object per assigning conversion; a
   NULL entry ends the list (the conversions after it are read but not stored). Returns the assignments
   made; with none, -1 at the end of input, else 0. */
int scanfmt(VALORM_entrada in, const char *format, void **pointers);

/* ---- 6-bit text packing ------------------------------------------------------------------------------------ */

/* Bytes of n packed characters. */
#define ZALFA_BYTES(n) ((6 * (n) + 7) / 8)

/* Packs n characters of text (folded to plain letters, upper and lower case alike; others and those past the
   end as blanks) into ZALFA_BYTES(n) bytes; returns that count (0 for n <= 0). */
int Zalfapack(void *out, const char *text, int n);
/* Unpacks n characters (upper case) and a terminating zero into out (n + 1 bytes); returns n. */
int Zalfaunpack(char *out, const void *packed, int n);
/* Unpacks min(n, 60) characters into a static buffer of the library and returns it. */
char *Zdescomp(const void *packed, int n);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The record is shared by binary layout with other libraries of the process. */
#if defined(__cplusplus)
#define PVVALUE_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVVALUE_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVVALUE_STATIC_ASSERT
PVVALUE_STATIC_ASSERT(sizeof(VALOR) == 6, "VALOR is 6 bytes");
PVVALUE_STATIC_ASSERT(offsetof(ZFORMDEF, flags_edicao) == 4, "ZFORMDEF flags offset");
PVVALUE_STATIC_ASSERT(offsetof(ZFORMDEF, moeda) == 16, "ZFORMDEF moeda offset");
PVVALUE_STATIC_ASSERT(offsetof(ZFORMDEF, texto_segundo) == (sizeof(void *) == 8 ? 32 : 24),
                      "ZFORMDEF texto_segundo offset");
PVVALUE_STATIC_ASSERT(offsetof(ZFORMDEF, car_eco) == (sizeof(void *) == 8 ? 43 : 31), "ZFORMDEF car_eco offset");
PVVALUE_STATIC_ASSERT(sizeof(ZFORMDEF) == (sizeof(void *) == 8 ? 48 : 32), "ZFORMDEF size");
#undef PVVALUE_STATIC_ASSERT
#endif

#endif /* PVVALUE_H */
