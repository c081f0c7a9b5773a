/* libpvfloat: arithmetic on doubles passed by address, and their text (parsing and fixed-precision forms). */
#ifndef PVFLOAT_H
#define PVFLOAT_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The values 0.0 to 10.0 (index = value), the digits and the base that _dz_atof accumulates with. */
extern double _dz_digitos[11];
/* Rounding increment added before _dz_ftoa produces its digits, by their count (at most 16): index 0 holds
   1.0, index k (1..16) 5e-k. A value written with no digit at all rounds at half its first digit's unit
   instead of by index 0. */
extern double _dz_arredond[17];

double *_dz_aponta_digitos(void);
double *_dz_aponta_arredond(void);

/* Operands may sit at any address and may be the result; the arithmetic runs in the x87 extended precision
   on every target and is rounded to a double once, when stored. Each returns out. */
double *_dz_op_mais(double *out, const double *a, const double *b);
double *_dz_op_menos(double *out, const double *a, const double *b);
double *_dz_op_vezes(double *out, const double *a, const double *b);
/* IEEE result for a divisor of 0. */
double *_dz_op_divide(double *out, const double *a, const double *b);

/* 1 when a > b, -1 when a < b, else 0 (also when either is not a number). */
int _dz_compara(const double *a, const double *b);
/* Changes the sign bit in place; returns v. */
double *_dz_op_inverte(double *v);
/* Truncated toward zero; a value out of the 32-bit range, or not a number, gives INT32_MIN. */
int _dz_dtoi(const double *v);
void _dz_atribui(double *dst, const double *src);

/* Blanks, an optional sign, digits with one ".", then an optional exponent after "e" or "E". */
void _dz_atof(double *out, const char *text);

/* Forms of _dz_ftoa. */
#define PVFLOAT_EXPOENTE 0
#define PVFLOAT_FIXO 1
#define PVFLOAT_GERAL 2
/* Room that any text of _dz_ftoa fits in, terminating zero included. */
#define PVFLOAT_TEXTO_FTOA(precision) ((precision) + 320)

/* Text of v with precision decimals (form 0 exponent, 1 fixed decimals, 2 general with precision
   significant digits; any other form is taken as 0); a negative precision is taken as 0, and infinities and
   NaN write inf, -inf or nan. out holds PVFLOAT_TEXTO_FTOA(precision) bytes. */
void _dz_ftoa(const double *v, char *out, int precision, int form);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVFLOAT_H */
