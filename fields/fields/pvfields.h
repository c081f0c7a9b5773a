/* libpvfields: packed application field types: wide quantities, codes, digit strings, percentages, dates and
   times, check digits, bit fields, identifiers and URL encoding. */
#ifndef PVFIELDS_H
#define PVFIELDS_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Wide decimal quantities ------------------------------------------------------------------------------
   Bytes 0-7: the value mod 10^19; widths 9..16: bytes 8.. the value div 10^19; widths 17..21: bytes 8-15
   (value div 10^19) mod 10^19 and bytes 16.. the value div 10^38. Unsigned little-endian parts, any address.
   Text out-parameters hold the width's capacity (PVFIELDS_DIGITOS_BINQ21 at most), a point, the decimals beyond
   the value's digits and the terminating zero. */
typedef uint8_t BINQ9[9];
typedef uint8_t BINQ10[10];
typedef uint8_t BINQ11[11];
typedef uint8_t BINQ12[12];
typedef uint8_t BINQ13[13];
typedef uint8_t BINQ14[14];
typedef uint8_t BINQ15[15];
typedef uint8_t BINQ16[16];
typedef uint8_t BINQ17[17];
typedef uint8_t BINQ18[18];
typedef uint8_t BINQ19[19];
typedef uint8_t BINQ20[20];
typedef uint8_t BINQ21[21];

#define PVFIELDS_DIGITOS_BINQ21 50

/* Each width: a plain digit text (its last 19 characters to the low group, digits above the capacity dropped)
   and a decimal text scaled by 10^decimals (further decimals cut) into the field, both returning 1 when the
   stored value is not zero; the text with exactly decimals places and no leading zeros; -1, 0 or 1. */
int BINQ9_atob(void *dst, const char *text);
int BINQ9_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ9_btoafixo(char *out, const void *src, int decimals);
char *BINQ9_btoa(char *out, const void *src);
int BINQ9_compara(const void *a, const void *b);
int BINQ10_atob(void *dst, const char *text);
int BINQ10_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ10_btoafixo(char *out, const void *src, int decimals);
char *BINQ10_btoa(char *out, const void *src);
int BINQ10_compara(const void *a, const void *b);
int BINQ11_atob(void *dst, const char *text);
int BINQ11_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ11_btoafixo(char *out, const void *src, int decimals);
char *BINQ11_btoa(char *out, const void *src);
int BINQ11_compara(const void *a, const void *b);
int BINQ12_atob(void *dst, const char *text);
int BINQ12_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ12_btoafixo(char *out, const void *src, int decimals);
char *BINQ12_btoa(char *out, const void *src);
int BINQ12_compara(const void *a, const void *b);
int BINQ13_atob(void *dst, const char *text);
int BINQ13_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ13_btoafixo(char *out, const void *src, int decimals);
char *BINQ13_btoa(char *out, const void *src);
int BINQ13_compara(const void *a, const void *b);
int BINQ14_atob(void *dst, const char *text);
int BINQ14_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ14_btoafixo(char *out, const void *src, int decimals);
char *BINQ14_btoa(char *out, const void *src);
int BINQ14_compara(const void *a, const void *b);
int BINQ15_atob(void *dst, const char *text);
int BINQ15_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ15_btoafixo(char *out, const void *src, int decimals);
char *BINQ15_btoa(char *out, const void *src);
int BINQ15_compara(const void *a, const void *b);
int BINQ16_atob(void *dst, const char *text);
int BINQ16_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ16_btoafixo(char *out, const void *src, int decimals);
char *BINQ16_btoa(char *out, const void *src);
int BINQ16_compara(const void *a, const void *b);
int BINQ17_atob(void *dst, const char *text);
int BINQ17_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ17_btoafixo(char *out, const void *src, int decimals);
char *BINQ17_btoa(char *out, const void *src);
int BINQ17_compara(const void *a, const void *b);
int BINQ18_atob(void *dst, const char *text);
int BINQ18_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ18_btoafixo(char *out, const void *src, int decimals);
char *BINQ18_btoa(char *out, const void *src);
int BINQ18_compara(const void *a, const void *b);
int BINQ19_atob(void *dst, const char *text);
int BINQ19_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ19_btoafixo(char *out, const void *src, int decimals);
char *BINQ19_btoa(char *out, const void *src);
int BINQ19_compara(const void *a, const void *b);
int BINQ20_atob(void *dst, const char *text);
int BINQ20_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ20_btoafixo(char *out, const void *src, int decimals);
char *BINQ20_btoa(char *out, const void *src);
int BINQ20_compara(const void *a, const void *b);
int BINQ21_atob(void *dst, const char *text);
int BINQ21_atob_fixo(void *dst, const char *text, int decimals);
char *BINQ21_btoafixo(char *out, const void *src, int decimals);
char *BINQ21_btoa(char *out, const void *src);
int BINQ21_compara(const void *a, const void *b);

/* Widths 16..21: times or divided by 10^k, keeping the lowest capacity digits; dst may be src. The division
   returns the remainder (meaningful for k up to 9). */
void BINQ16_mul_por_potencia_de_dez(void *dst, const void *src, int k);
void BINQ16_mul_por_10(void *dst, const void *src);
void BINQ16_mul_por_100(void *dst, const void *src);
int32_t BINQ16_div_por_potencia_de_dez(void *dst, const void *src, int k);
int32_t BINQ16_div_por_10(void *dst, const void *src);
int32_t BINQ16_div_por_100(void *dst, const void *src);
void BINQ17_mul_por_potencia_de_dez(void *dst, const void *src, int k);
void BINQ17_mul_por_10(void *dst, const void *src);
void BINQ17_mul_por_100(void *dst, const void *src);
int32_t BINQ17_div_por_potencia_de_dez(void *dst, const void *src, int k);
int32_t BINQ17_div_por_10(void *dst, const void *src);
int32_t BINQ17_div_por_100(void *dst, const void *src);
void BINQ18_mul_por_potencia_de_dez(void *dst, const void *src, int k);
void BINQ18_mul_por_10(void *dst, const void *src);
void BINQ18_mul_por_100(void *dst, const void *src);
int32_t BINQ18_div_por_potencia_de_dez(void *dst, const void *src, int k);
int32_t BINQ18_div_por_10(void *dst, const void *src);
int32_t BINQ18_div_por_100(void *dst, const void *src);
void BINQ19_mul_por_potencia_de_dez(void *dst, const void *src, int k);
void BINQ19_mul_por_10(void *dst, const void *src);
void BINQ19_mul_por_100(void *dst, const void *src);
int32_t BINQ19_div_por_potencia_de_dez(void *dst, const void *src, int k);
int32_t BINQ19_div_por_10(void *dst, const void *src);
int32_t BINQ19_div_por_100(void *dst, const void *src);
void BINQ20_mul_por_potencia_de_dez(void *dst, const void *src, int k);
void BINQ20_mul_por_10(void *dst, const void *src);
void BINQ20_mul_por_100(void *dst, const void *src);
int32_t BINQ20_div_por_potencia_de_dez(void *dst, const void *src, int k);
int32_t BINQ20_div_por_10(void *dst, const void *src);
int32_t BINQ20_div_por_100(void *dst, const void *src);
void BINQ21_mul_por_potencia_de_dez(void *dst, const void *src, int k);
void BINQ21_mul_por_10(void *dst, const void *src);
void BINQ21_mul_por_100(void *dst, const void *src);
int32_t BINQ21_div_por_potencia_de_dez(void *dst, const void *src, int k);
int32_t BINQ21_div_por_10(void *dst, const void *src);
int32_t BINQ21_div_por_100(void *dst, const void *src);

/* Any binary width s of 1..21 bytes (1..8 are libpvvalue's integers). */
int ZBINARIO_max_digitos_decimais(int s);
/* -1 for a size outside 1..21. */
int ZBINARIO_compara(int s, const void *a, const void *b);
/* 1 for s in 1..21, else 0 and nothing is written. */
int ZBINARIO_converteu_para_binario(void *dst, int s, const char *text);
int ZBINARIO_converteu_de_binario(char *out, const void *src, int s);
/* The plain text made exactly w characters long (zeros on the left, or its last w characters). */
int ZBINARIO_converteu_n_de_binario(char *out, const void *src, int s, int w);
/* Field of size ss into one of size sd through the plain text; 1 when both steps succeed. */
int ZBINARIO_move_para_de(void *dst, int sd, const void *src, int ss);
/* The width's scaled parse and its result (widths 1..7 give 0); for any other s, s bytes of dst become 0. */
int ZBINARIO_atobfixo(int s, void *dst, const char *text, int decimals);
/* The width's scaled text; an empty text for any other s. Returns out. */
char *ZBINARIO_btoafixo(int s, char *out, const void *src, int decimals);

/* ---- Code fields -------------------------------------------------------------------------------------------
   Codes of 6 bits a character, most significant bit first, over the alphabet
   " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-._/+,:#@*$%!" (code = index + 1, 0 ends the text). */
#define CODALFA_OPC_ZERO_VAZIO 1      /* emptiness test: "0" counts as empty */
#define CODALFA_OPC_ZEROS_ESQUERDA 2  /* fill with "0" on the left to the width; without width, drop them */
#define CODALFA_OPC_DIREITA 4         /* a text too long keeps its rightmost characters */
#define CODALFA_OPC_SO_DIGITOS 8      /* with 2: fill only a text of digits alone */

/* 1 when every character read was in the alphabet, 0 when one was dropped. */
int CODALFA_opc_salvou(void *dst, const char *text, int n, int options);
int CODALFA_opc_salva(void *dst, const char *text, int n, int options);
/* out holds the larger of n and width plus one byte. Returns out. */
char *CODALFA_opc_extrai(char *out, const void *src, int n, int options, int width);
char *CODALFA_extrai(char *out, const void *src, int n);
int CODALFA_compara(const void *a, const void *b, int n);
int CODALFA_nao_zero(const void *src, int n, int options);
int CODALFA_menor_caracter(void);
int CODALFA_menor_carac_para_trailler(void);
int CODALFA_maior_caracter(void);

typedef uint8_t CODALF05[4];
typedef uint8_t CODALF12[9];
typedef uint8_t CODALF14[11];
typedef uint8_t CODALF17[13];
typedef uint8_t CODALF20[15];
typedef uint8_t CODALF32[24];
typedef uint8_t CODALF36[27];
typedef uint8_t CODALF40[30];

int CODALF05_opc_salvou(void *dst, const char *text, int options);
int CODALF05_opc_atob(void *dst, const char *text, int options);
char *CODALF05_opc_btoa(char *out, const void *src, int options, int width);
char *CODALF05_btoa(char *out, const void *src);
int CODALF05_compara(const void *a, const void *b);
int CODALF05_igual(const void *a, const void *b);
int CODALF05_nao_zero(const void *src, int options);
int CODALF12_opc_salvou(void *dst, const char *text, int options);
int CODALF12_opc_atob(void *dst, const char *text, int options);
char *CODALF12_opc_btoa(char *out, const void *src, int options, int width);
char *CODALF12_btoa(char *out, const void *src);
int CODALF12_compara(const void *a, const void *b);
int CODALF12_igual(const void *a, const void *b);
int CODALF12_nao_zero(const void *src, int options);
int CODALF14_opc_salvou(void *dst, const char *text, int options);
int CODALF14_opc_atob(void *dst, const char *text, int options);
char *CODALF14_opc_btoa(char *out, const void *src, int options, int width);
char *CODALF14_btoa(char *out, const void *src);
int CODALF14_compara(const void *a, const void *b);
int CODALF14_igual(const void *a, const void *b);
int CODALF14_nao_zero(const void *src, int options);
int CODALF17_opc_salvou(void *dst, const char *text, int options);
int CODALF17_opc_atob(void *dst, const char *text, int options);
char *CODALF17_opc_btoa(char *out, const void *src, int options, int width);
char *CODALF17_btoa(char *out, const void *src);
int CODALF17_compara(const void *a, const void *b);
int CODALF17_igual(const void *a, const void *b);
int CODALF17_nao_zero(const void *src, int options);
int CODALF20_opc_salvou(void *dst, const char *text, int options);
int CODALF20_opc_atob(void *dst, const char *text, int options);
char *CODALF20_opc_btoa(char *out, const void *src, int options, int width);
char *CODALF20_btoa(char *out, const void *src);
int CODALF20_compara(const void *a, const void *b);
int CODALF20_igual(const void *a, const void *b);
int CODALF20_nao_zero(const void *src, int options);
int CODALF32_opc_salvou(void *dst, const char *text, int options);
int CODALF32_opc_atob(void *dst, const char *text, int options);
char *CODALF32_opc_btoa(char *out, const void *src, int options, int width);
char *CODALF32_btoa(char *out, const void *src);
int CODALF32_compara(const void *a, const void *b);
int CODALF32_igual(const void *a, const void *b);
int CODALF32_nao_zero(const void *src, int options);
int CODALF36_opc_salvou(void *dst, const char *text, int options);
int CODALF36_opc_atob(void *dst, const char *text, int options);
char *CODALF36_opc_btoa(char *out, const void *src, int options, int width);
char *CODALF36_btoa(char *out, const void *src);
int CODALF36_compara(const void *a, const void *b);
int CODALF36_igual(const void *a, const void *b);
int CODALF36_nao_zero(const void *src, int options);
int CODALF40_opc_salvou(void *dst, const char *text, int options);
int CODALF40_opc_atob(void *dst, const char *text, int options);
char *CODALF40_opc_btoa(char *out, const void *src, int options, int width);
char *CODALF40_btoa(char *out, const void *src);
int CODALF40_compara(const void *a, const void *b);
int CODALF40_igual(const void *a, const void *b);
int CODALF40_nao_zero(const void *src, int options);

/* Code field whose width is known at run time; valid when quantidade >= 1 and codigos is not NULL. */
typedef struct CODALFNN {
    int32_t quantidade; /* characters */
    int32_t opcoes;     /* default options of its text conversions */
    uint8_t *codigos;   /* ceil(6 * quantidade / 8) bytes owned by the record */
} CODALFNN;

/* Allocates the codes (not cleared); NULL when out of memory or count < 1. */
uint8_t *CODALFNN_cria(CODALFNN *record, int count, int options);
void CODALFNN_destroi(CODALFNN *record);
int CODALFNN_ok(const CODALFNN *record);
int CODALFNN_numero_de_caracteres(const CODALFNN *record);
int CODALFNN_opc_salvou(CODALFNN *record, const char *text, int options);
int CODALFNN_opc_atob(CODALFNN *record, const char *text, int options);
int CODALFNN_atob(CODALFNN *record, const char *text);
char *CODALFNN_opc_btoa(char *out, const CODALFNN *record, int options, int width);
char *CODALFNN_btoa(char *out, const CODALFNN *record);
int CODALFNN_nao_zero(const CODALFNN *record, int options);
int CODALFNN_compara(const CODALFNN *a, const CODALFNN *b);

/* ---- Character fields: text unchanged, with a terminating zero only when shorter than the field ---------- */
#define CODSTR_OPC_DIREITA 1 /* cutting keeps the rightmost characters */

typedef char CODSTR50[50];
typedef char CODSTR52[52];

/* Returns dst. */
char *CODSTR_opc_salva(void *dst, const char *text, int s, int options);
/* Returns the position of the terminating zero written in out. */
char *CODSTR_opc_extrai(char *out, const void *src, int s, int length, int options);
char *CODSTR_extrai(char *out, const void *src, int s);
int CODSTR_compara(const void *a, const void *b, int s);
int CODSTR_nao_zero(const void *src, int s);

char *CODSTR50_opc_atob(void *dst, const char *text, int options);
char *CODSTR50_atob(void *dst, const char *text);
char *CODSTR50_opc_btoa(char *out, const void *src, int length, int options);
char *CODSTR50_btoa(char *out, const void *src);
int CODSTR50_compara(const void *a, const void *b);
int CODSTR50_igual(const void *a, const void *b);
int CODSTR50_nao_zero(const void *src, int ignored);
char *CODSTR52_opc_atob(void *dst, const char *text, int options);
char *CODSTR52_atob(void *dst, const char *text);
char *CODSTR52_opc_btoa(char *out, const void *src, int length, int options);
char *CODSTR52_btoa(char *out, const void *src);
int CODSTR52_compara(const void *a, const void *b);
int CODSTR52_igual(const void *a, const void *b);
int CODSTR52_nao_zero(const void *src, int ignored);

/* ---- Digit strings: byte 0 the number of digits, then their value as the matching BINQ ----------------- */
typedef uint8_t BSTR21[10];
typedef uint8_t BSTR23[11];
typedef uint8_t BSTR26[12];
typedef uint8_t BSTR28[13];
typedef uint8_t BSTR31[14];
typedef uint8_t BSTR33[15];
typedef uint8_t BSTR35[16];
typedef uint8_t BSTR38[17];

int BSTR21_atob(void *dst, const char *text);
char *BSTR21_btoa(char *out, const void *src);
int BSTR23_atob(void *dst, const char *text);
char *BSTR23_btoa(char *out, const void *src);
int BSTR26_atob(void *dst, const char *text);
char *BSTR26_btoa(char *out, const void *src);
int BSTR28_atob(void *dst, const char *text);
char *BSTR28_btoa(char *out, const void *src);
int BSTR31_atob(void *dst, const char *text);
char *BSTR31_btoa(char *out, const void *src);
int BSTR33_atob(void *dst, const char *text);
char *BSTR33_btoa(char *out, const void *src);
int BSTR35_atob(void *dst, const char *text);
char *BSTR35_btoa(char *out, const void *src);
int BSTR38_atob(void *dst, const char *text);
char *BSTR38_btoa(char *out, const void *src);

/* ---- Flag table, allocated at its first change ------------------------------------------------------------ */
typedef struct TABBOOL {
    uint8_t *bits;      /* flag i is bit (i - base) % 8 of byte (i - base) / 8; NULL until the first change */
    int32_t quantidade; /* number of flags */
    int32_t base;       /* index of the first flag */
    uint8_t padrao;     /* every flag's value before the array exists */
} TABBOOL;

void TABBOOL_cria(TABBOOL *table, int count, int base, int padrao);
void TABBOOL_destroi(TABBOOL *table);
void TABBOOL_seta(TABBOOL *table, int i);
void TABBOOL_reseta(TABBOOL *table, int i);
int TABBOOL_testa(const TABBOOL *table, int i);

/* ---- Percentages and rounding -------------------------------------------------------------------------------
   PORC0: 1 %, PORC1: 0.1 %, PORC2: 0.01 %, PORC4: 0.0001 %; little-endian at any address. Amounts are VALOR
   (libpvvalue) or, in the v4_ forms, VALOR4M (libpvvalue4); dst may be v. */
typedef uint8_t PORC0[1];
typedef uint8_t PORC1[2];
typedef uint8_t PORC2[2];
typedef uint8_t PORC4[4];

void PORC0_multiplica(void *dst, const void *v, const void *p);
void PORC0_multipl_arred(void *dst, const void *v, const void *p);
void PORC0_multipl_arr_nbr(void *dst, const void *v, const void *p);
void PORC0_divide(void *out, const void *a, const void *b);
void PORC0_inverte(void *out, const void *p);
void PORC0_inv_multiplica(void *dst, const void *v, const void *p);
void PORC0_inv_multipl_arred(void *dst, const void *v, const void *p);
void PORC0_inv_multipl_arr_nbr(void *dst, const void *v, const void *p);
void PORC0_v4_multiplica(void *dst, const void *v, const void *p, int decimals);
void PORC0_v4_multipl_arred(void *dst, const void *v, const void *p, int decimals);
void PORC0_v4_multipl_arr_nbr(void *dst, const void *v, const void *p, int decimals);
void PORC0_v4_divide(void *out, const void *a, const void *b);
void PORC1_multiplica(void *dst, const void *v, const void *p);
void PORC1_multipl_arred(void *dst, const void *v, const void *p);
void PORC1_multipl_arr_nbr(void *dst, const void *v, const void *p);
void PORC1_divide(void *out, const void *a, const void *b);
void PORC1_inverte(void *out, const void *p);
void PORC1_inv_multiplica(void *dst, const void *v, const void *p);
void PORC1_inv_multipl_arred(void *dst, const void *v, const void *p);
void PORC1_inv_multipl_arr_nbr(void *dst, const void *v, const void *p);
void PORC1_v4_multiplica(void *dst, const void *v, const void *p, int decimals);
void PORC1_v4_multipl_arred(void *dst, const void *v, const void *p, int decimals);
void PORC1_v4_multipl_arr_nbr(void *dst, const void *v, const void *p, int decimals);
void PORC1_v4_divide(void *out, const void *a, const void *b);
void PORC2_multiplica(void *dst, const void *v, const void *p);
void PORC2_multipl_arred(void *dst, const void *v, const void *p);
void PORC2_multipl_arr_nbr(void *dst, const void *v, const void *p);
void PORC2_divide(void *out, const void *a, const void *b);
void PORC2_inverte(void *out, const void *p);
void PORC2_inv_multiplica(void *dst, const void *v, const void *p);
void PORC2_inv_multipl_arred(void *dst, const void *v, const void *p);
void PORC2_inv_multipl_arr_nbr(void *dst, const void *v, const void *p);
void PORC2_v4_multiplica(void *dst, const void *v, const void *p, int decimals);
void PORC2_v4_multipl_arred(void *dst, const void *v, const void *p, int decimals);
void PORC2_v4_multipl_arr_nbr(void *dst, const void *v, const void *p, int decimals);
void PORC2_v4_divide(void *out, const void *a, const void *b);
void PORC4_multiplica(void *dst, const void *v, const void *p);
void PORC4_multipl_arred(void *dst, const void *v, const void *p);
void PORC4_multipl_arr_nbr(void *dst, const void *v, const void *p);
void PORC4_divide(void *out, const void *a, const void *b);
void PORC4_inverte(void *out, const void *p);
void PORC4_inv_multiplica(void *dst, const void *v, const void *p);
void PORC4_inv_multipl_arred(void *dst, const void *v, const void *p);
void PORC4_inv_multipl_arr_nbr(void *dst, const void *v, const void *p);
void PORC4_v4_multiplica(void *dst, const void *v, const void *p, int decimals);
void PORC4_v4_multipl_arred(void *dst, const void *v, const void *p, int decimals);
void PORC4_v4_multipl_arr_nbr(void *dst, const void *v, const void *p, int decimals);
void PORC4_v4_divide(void *out, const void *a, const void *b);

/* Texts of at most 12 characters and the terminating zero. Return out. */
char *PORC0_edita(char *out, const void *p);
char *PORC1_edita(char *out, const void *p);
char *PORC1_edita_exato(char *out, const void *p);
char *PORC2_edita(char *out, const void *p);
char *PORC2_edita_exato(char *out, const void *p);
char *PORC4_edita(char *out, const void *p);
char *PORC4_edita_exato(char *out, const void *p);

/* Rounding steps on a VALOR carrying 1 to 5 extra digits; "NBR_COM_ERRO.TXT" in the working directory, looked
   up once per process, selects the error variant. */
void ARRED_div10_5sobe(void *v);
void ARRED_div10_nbr(void *v);
void ARRED_div100_nbr(void *v);
void ARRED_div1000_nbr(void *v);
void ARRED_div10000_nbr(void *v);
void ARRED_div100000_nbr(void *v);
/* A VALOR4M carrying VALOR4M_fixo + extra decimals to decimals places, back in VALOR4M_fixo decimals. */
void ARRED_v4_trunc(void *v, int decimals, int extra);
void ARRED_v4_5sobe(void *v, int decimals, int extra);
void ARRED_v4_nbr(void *v, int decimals, int extra);

/* ---- Dates and times ----------------------------------------------------------------------------------------
   DATAC: 24-bit little-endian v. Bit 23 clear: day * 10000 + month * 100 + year mod 100. Bit 23 set: day in
   bits 0-4, month in 5-8, four-digit year in 9-20; with bit 21, the mark 11k/11k/1111k of the digit k in bits
   0-4. Empty: 0, or bit 23 alone. Date texts need 11 bytes, time texts 9. */
typedef uint8_t DATAC[3];
typedef uint16_t HORAC;  /* hour * 100 + minute */
typedef uint8_t HHMMSS[3]; /* hour, minute, second */

#define DATAC_FORMATO_ANTIGO 0
#define DATAC_FORMATO_BITS 1

/* 1: dates built from now on use the bit layout; any other value: the legacy layout. */
extern int DATAC_formato;
/* Weekday names (ISO-8859-1) indexed by DATAC_dia_da_semana: 0 Saturday ... 6 Friday. */
extern const char *const DATAC_txt_semana[7];

/* Dates come back as d. */
void *DATAC_fmt_monta(void *d, int layout, int day, int month, int year);
void *DATAC_monta(void *d, int day, int month, int year);
int DATAC_dia(const void *d);
int DATAC_mes(const void *d);
int DATAC_ano1(const void *d);
int DATAC_ano(const void *d);
int DATAC_nao_zero(const void *d);
int DATAC_valida(const void *d);
int DATAC_compara(const void *a, const void *b);
int DATAC_igual(const void *a, const void *b);
uint32_t DATAC_ulong(const void *d);
int DATAC_ddmmaa_igual(const void *d, uint32_t n);
int DATAC_converteu_formato(void *d, int layout);
/* 0 for a month outside 1..12. */
int DATAC_dias_no_mes(int month, int year);

char *DATAC_edita_1sep(char *out, const void *d, char separator, int flags);
char *DATAC_edita_sep(char *out, const void *d, char separator);
char *DATAC_edita(char *out, const void *d);
char *DATAC_edita4(char *out, const void *d);
char *DATAC_dtoa(char *out, const void *d);
char *DATAC_dtoa_DDMMAAAA(char *out, const void *d);
void *DATAC_fmt_atod(void *d, int layout, int four_digit_year, const char *text);
void *DATAC_atod(void *d, const char *text);
void *DATAC_atod_DDMMAAAA(void *d, const char *text);

/* Day 1 is 1 January 1980 (or of base_year); 0 before it or for a month outside 1..12. Built dates follow
   DATAC_formato; a day number below 1 gives the empty date. */
int DATAC_zuliano(const void *d);
void *DATAC_de_zuliano(void *d, int n);
int DATAC_zuliano_desde(const void *d, int base_year);
void *DATAC_de_zuliano_desde(void *d, int n, int base_year);
int DATAC_dia_da_semana(const void *d);
/* A date whose month is outside 1..12 is left as it is. */
void *DATAC_avanca_dias(void *d, int n);
void *DATAC_avanca_meses(void *d, int n);
void *DATAC_avanca_meses_dentro(void *d, int n);
/* Return the last comparison with ref (next: 0 or 1; last: 0 or -1). Years in which the day and month form no
   date are passed over; when no date is found within eight years, out is the empty date and the result is -1
   (next) or 1 (last). */
int DATAC_proximo_ddmm(void *out, const void *ref, int ddmm);
int DATAC_ultimo_ddmm(void *out, const void *ref, int ddmm);
time_t DATAC_para_time_t(const void *d);
void *DATAC_de_time_t(void *d, time_t t);

int HORAC_valida(HORAC h);
char *HORAC_edita_sep(char *out, HORAC h, char separator);
char *HORAC_edita(char *out, HORAC h);
int HHMMSS_valida(const void *t);
/* flags bit 0: no seconds. */
char *HHMMSS_edita_sep(char *out, const void *t, char separator, int flags);
char *HHMMSS_edita(char *out, const void *t);
char *HHMMSS_edita_hhmm(char *out, const void *t);

/* ---- Check digits, unique numbers and letter codes ---------------------------------------------------------- */
#define ZALGORITM_SOMA_DIGITOS 1 /* add the decimal digits of each product */
#define ZALGORITM_SOMA_ZERO 2    /* a weighted sum of 0 is allowed */
#define ZALGORITM_MENOS_9 4      /* a product above 9 loses 9 */

/* Weighted check-digit rule. */
typedef struct ZALGORITM_REGRA {
    uint8_t posicao;        /* place of the check digit counted from the end (0 = last character) */
    uint8_t modulo;         /* 1..16 */
    uint8_t flags;          /* ZALGORITM_* */
    uint8_t pesos[50];      /* weight i multiplies the i-th digit from the end */
    uint8_t resultados[16]; /* the check digit is resultados[sum % modulo] */
} ZALGORITM_REGRA;

/* With store not 0 writes the check digit at its place; 1 when the character there equals it. */
int ZALGORITM_trata(char *digits, const ZALGORITM_REGRA *rule, int store);
int ZALGORITM_valida_CPF(char *digits, int store);
int ZALGORITM_valida_CNPJ(char *digits, int store);
int DIGVERIF_monta_dv_modulo11(char *digits, int store);
/* Absent parts are NULL. 0 when written, 1 when out is NULL, size < 1, second is absent or it does not fit. */
int ZALGORITM_gera_numero_unico(char *out, int size, const int *first, const int *second, const int *third,
                                const int *fourth, const int *fifth, const int *sixth);
/* Exactly 11 digits; 0 when written, 1 when out is NULL, size <= 11 or second is absent. */
int ZALGORITM_gera_numeroB_unico(char *out, int size, const int *first, const int *second, const int *third,
                                 const int *fourth, const int *fifth);
/* 0, or 1 when text is NULL; fourth and sixth become 0. */
int ZALGORITM_extrai_numeroB_unico(const char *text, int *first, int *second, int *third, int *fourth, int *fifth,
                                   int *sixth);

int LETRABIN_para_binario(int c);
int LETR0BIN_para_binario(int c);
int LETRNBIN_para_binario(int c);
int LETR0NBIN_para_binario(int c);
int LETRABIN_para_letra(unsigned code);
int LETR0BIN_para_letra(unsigned code);
int LETRNBIN_para_letra(unsigned code);
int LETR0NBIN_para_letra(unsigned code);

/* ---- Bit fields ----------------------------------------------------------------------------------------------
   A record's fields laid one after the other in a bit stream. Plain forms: stream bit k is bit k % 8 of byte
   k / 8 and field bit i goes to stream bit start + i. Big forms: bit 7 - k % 8, field bit i to start + width - 1
   - i. A descriptor ends with a width of 0 (or below). */
typedef struct ZBTFIELD_CAMPO {
    int32_t bits;         /* width */
    int32_t deslocamento; /* byte offset of the field in the record */
} ZBTFIELD_CAMPO;

int ZBTFIELD_total_de_bits(const ZBTFIELD_CAMPO *descriptor);
int ZBTFIELD_total_de_bytes(const ZBTFIELD_CAMPO *descriptor);
void ZBTFIELD_monta_dados(void *stream, const ZBTFIELD_CAMPO *descriptor, const void *record);
void ZBTFIELD_big_monta_dados(void *stream, const ZBTFIELD_CAMPO *descriptor, const void *record);
void ZBTFIELD_extrai_dados(void *record, const void *stream, const ZBTFIELD_CAMPO *descriptor);
void ZBTFIELD_big_extrai_dados(void *record, const void *stream, const ZBTFIELD_CAMPO *descriptor);
void ZBTFIELD_monta_campo(const void *field, void *stream, int pos, int width);
void ZBTFIELD_big_monta_campo(const void *field, void *stream, int pos, int width);
void ZBTFIELD_extrai_campo(void *field, const void *stream, int pos, int width);
void ZBTFIELD_big_extrai_campo(void *field, const void *stream, int pos, int width);
void ZBTFIELD_seta_bit(void *buffer, int pos);
void ZBTFIELD_reseta_bit(void *buffer, int pos);
void ZBTFIELD_big_seta_bit(void *buffer, int pos);
void ZBTFIELD_big_reseta_bit(void *buffer, int pos);
int ZBTFIELD_testa_bit(const void *buffer, int pos);
int ZBTFIELD_big_testa_bit(const void *buffer, int pos);
/* At most size bytes of the text go to out (no terminator when it has size characters or more). 0 when
   written, else the dynamic string's error code, with out left empty. */
int ZBTFIELD_depura_binario(char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor);
int ZBTFIELD_big_depura_binario(char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor);
int ZBTFIELD_depura_conteudo(char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor);
int ZBTFIELD_big_depura_conteudo(char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor);

/* ---- Identifiers and URL encoding --------------------------------------------------------------------------- */
#define ZGUID_TRACOS 1     /* "-" before bytes 4, 6, 8 and 10 */
#define ZGUID_MAIUSCULAS 2 /* upper-case hexadecimal digits */
#define ZGUID_CHAVES 4     /* "{" ... "}" */

/* Sequential identifiers of the shape of a version-4 UUID. */
typedef struct ZGUID_CONTEXTO {
    uint8_t tempo[4];    /* seconds of the system clock when prepared, little-endian */
    uint8_t no[6];       /* node identifier */
    uint8_t contador[4]; /* little-endian */
    char texto[38];      /* the current identifier: 36 characters and the terminating zero */
} ZGUID_CONTEXTO;

const char *ZGUID_prepara(ZGUID_CONTEXTO *context, const void *node, int length);
const char *ZGUID_proximo(ZGUID_CONTEXTO *context);
const char *ZGUID_atual(const ZGUID_CONTEXTO *context);
/* 16 bytes from the system's random UUID; zeros when it cannot be read. */
void ZGUID_gera(unsigned char *guid);
void ZGUID_parse(unsigned char *guid, const char *text);
/* out holds 39 bytes; returns the address of its terminating zero. */
char *ZGUID_string(char *out, const unsigned char *guid, int flags);

/* out holds three times the text's length plus one. Return out. */
char *URLENCOD_codifica(char *out, const char *text);
char *URLENCOD_decodifica(char *out, const char *text);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The records are exchanged by binary layout. */
#if defined(__cplusplus)
#define PVFIELDS_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFIELDS_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVFIELDS_STATIC_ASSERT
PVFIELDS_STATIC_ASSERT(sizeof(BINQ9) == 9 && sizeof(BINQ16) == 16 && sizeof(BINQ21) == 21, "BINQ sizes");
PVFIELDS_STATIC_ASSERT(sizeof(CODALF05) == 4 && sizeof(CODALF12) == 9 && sizeof(CODALF14) == 11 &&
                           sizeof(CODALF17) == 13 && sizeof(CODALF20) == 15 && sizeof(CODALF32) == 24 &&
                           sizeof(CODALF36) == 27 && sizeof(CODALF40) == 30,
                       "CODALF sizes");
PVFIELDS_STATIC_ASSERT(sizeof(BSTR21) == 10 && sizeof(BSTR38) == 17, "BSTR sizes");
PVFIELDS_STATIC_ASSERT(sizeof(DATAC) == 3 && sizeof(HORAC) == 2 && sizeof(HHMMSS) == 3, "date and time sizes");
PVFIELDS_STATIC_ASSERT(sizeof(PORC0) == 1 && sizeof(PORC1) == 2 && sizeof(PORC2) == 2 && sizeof(PORC4) == 4,
                       "PORC sizes");
PVFIELDS_STATIC_ASSERT(sizeof(ZALGORITM_REGRA) == 69, "ZALGORITM_REGRA size");
PVFIELDS_STATIC_ASSERT(offsetof(ZALGORITM_REGRA, pesos) == 3 && offsetof(ZALGORITM_REGRA, resultados) == 53,
                       "ZALGORITM_REGRA offsets");
PVFIELDS_STATIC_ASSERT(sizeof(ZGUID_CONTEXTO) == 52, "ZGUID_CONTEXTO size");
PVFIELDS_STATIC_ASSERT(offsetof(ZGUID_CONTEXTO, contador) == 10 && offsetof(ZGUID_CONTEXTO, texto) == 14,
                       "ZGUID_CONTEXTO offsets");
PVFIELDS_STATIC_ASSERT(sizeof(ZBTFIELD_CAMPO) == 8, "ZBTFIELD_CAMPO size");
PVFIELDS_STATIC_ASSERT(offsetof(CODALFNN, codigos) == 8 && sizeof(CODALFNN) == (sizeof(void *) == 8 ? 16 : 12),
                       "CODALFNN layout");
PVFIELDS_STATIC_ASSERT(offsetof(TABBOOL, quantidade) == sizeof(void *) &&
                           offsetof(TABBOOL, padrao) == sizeof(void *) + 8 &&
                           sizeof(TABBOOL) == (sizeof(void *) == 8 ? 24 : 16),
                       "TABBOOL layout");
#undef PVFIELDS_STATIC_ASSERT
#endif

#endif /* PVFIELDS_H */
