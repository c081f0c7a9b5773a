// The money type VALOR: parsing, plain text and arithmetic on the 64-bit operand.
#include "pvvalue.h"

#include "value_internal.h"

#include <cstring>

using pvvalue::com_sinal;
using pvvalue::de_operando;
using pvvalue::para_operando;

// Decimals held in the stored units: parsing scales up to this count and printing divides down
// from it.
int _VALOR_fixo = 2;
// Decimals shown by editing. Its difference from _VALOR_fixo chooses the factor used for cutting
// and rounding.
int _VALOR_centavos = 2;

namespace pvvalue {

// The operand is 6 bytes with bit 47 as sign. Copying that bit into the top 16 bits gives the
// 64-bit value, so 0xFFFFFFFFFFFF reads as -1.
int64_t para_operando(const void *v) {
    uint64_t u = le_bytes(v, 6);
    if (u & UINT64_C(0x800000000000)) u |= UINT64_C(0xFFFF000000000000);
    return com_sinal(u);
}

// Keeps the low 47 bits and sets bit 47 from the sign of x. For values within 48 bits this is
// their two's-complement form, so -1 is stored as all ones.
void de_operando(void *v, int64_t x) {
    uint64_t u = static_cast<uint64_t>(x) & UINT64_C(0x7FFFFFFFFFFF);
    if (x < 0) u |= UINT64_C(0x800000000000);
    grava_bytes(v, u, 6);
}

size_t vtoa_texto(char *out, int64_t unidades, int decimals) {
    char *o = out;
    uint64_t u = static_cast<uint64_t>(unidades);
    if (unidades < 0) {
        *o++ = '-';
        // Negating in unsigned arithmetic also gives the magnitude of INT64_MIN without overflow.
        u = 0 - u;
    }
    const int fixo = pvvalue::maior(_VALOR_fixo, 0);
    decimals = pvvalue::maior(decimals, 0);
    // Decimals beyond those stored are zeros on the right; fewer are cut from the units.
    const int casas = pvvalue::menor(decimals, fixo);
    const int zeros = decimals - casas;
    // For example, -12345 with fixo 2 and 1 decimal is cut to 1234 and prints "-123.4". With 4
    // decimals it prints "-123.4500".
    for (int k = fixo - casas; k > 0 && u != 0; --k) u /= 10;

    // 20 digits cover any 64-bit magnitude.
    char digito[20];
    int n = 0;
    do {
        digito[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);

    // At least one digit before the point, and the point even with no decimals.
    const int total = pvvalue::maior(n, casas + 1);
    for (int i = total - 1; i >= 0; --i) {
        *o++ = i < n ? digito[i] : '0';
        if (i == casas) *o++ = '.';
    }
    for (int i = 0; i < zeros; ++i) *o++ = '0';
    *o = '\0';
    // The length excludes the terminator.
    return static_cast<size_t>(o - out);
}

}  // namespace pvvalue

namespace {

int sinal(int64_t x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

// Wrap-around product: the 64-bit result keeps the low bits of the exact one.
int64_t vezes(int64_t a, int64_t b) { return com_sinal(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }

// Digits and, when aceita_ponto, one point and up to *decimais fraction digits; *decimais receives how many
// fraction digits were read.
uint64_t le_digitos(const char *&p, bool aceita_ponto, int *decimais) {
    uint64_t u = 0;
    bool fracao = false;
    int casas = 0;
    // The caller passes the most fraction digits to read in *decimais. "12.345" with 2 gives 1234,
    // leaves p on the 5 and sets *decimais to 2.
    const int limite = *decimais;
    for (;; ++p) {
        const char c = *p;
        if (pvvalue::eh_digito(c)) {
            if (fracao) {
                if (casas >= limite) break;
                ++casas;
            }
            u = u * 10 + static_cast<uint64_t>(c - '0');
        } else if (c == '.' && aceita_ponto && !fracao) {
            fracao = true;
        } else {
            break;
        }
    }
    *decimais = casas;
    return u;
}

// Blanks are skipped only before the sign, and at most one sign is taken.
bool le_sinal(const char *&p) {
    while (pvvalue::eh_branco(*p)) ++p;
    if (*p == '-') {
        ++p;
        return true;
    }
    if (*p == '+') ++p;
    return false;
}

// Factor between the stored and the shown decimals, or 0 when cutting and rounding do not apply.
int64_t fator_centavos() {
    // Only differences of 1 or 2 decimals are handled, and any other difference gives 0.
    switch (_VALOR_fixo - _VALOR_centavos) {
    case 1: return 10;
    case 2: return 100;
    default: return 0;
    }
}

}  // namespace

// Returns the sign of the value as stored. "-1.5" with fixo 2 reads 15 with one decimal, pads it
// to 150, negates it and returns -1.
int _VALOR_atov(void *v, const char *text) {
    const char *p = text;
    const bool negativo = le_sinal(p);
    const int fixo = pvvalue::maior(_VALOR_fixo, 0);
    int casas = fixo;
    uint64_t u = le_digitos(p, true, &casas);
    for (int i = casas; i < fixo && u != 0; ++i) u *= 10;
    // Negation in unsigned arithmetic wraps instead of overflowing, and com_sinal then gives the
    // signed value.
    if (negativo) u = 0 - u;
    de_operando(v, com_sinal(u));
    return sinal(para_operando(v));
}

void _VALOR_vtoa(const void *v, char *out, int decimals) { pvvalue::vtoa_texto(out, para_operando(v), decimals); }

// Reads whole units only, not scaled by _VALOR_fixo, and a point ends the number.
void _VALOR_atob(void *v, const char *text) {
    const char *p = text;
    const bool negativo = le_sinal(p);
    int casas = 0;
    uint64_t u = le_digitos(p, false, &casas);
    if (negativo) u = 0 - u;
    de_operando(v, com_sinal(u));
}

// Right-aligns the digits in width characters, with zeros after a leading minus, and drops high
// digits that do not fit: -42 in width 5 gives "-0042".
void _VALOR_btoa(const void *v, char *out, int width) {
    const int64_t x = para_operando(v);
    width = pvvalue::menor(width, PVVALUE_TEXTO_EDITA - 1);
    if (width <= 0) {
        out[0] = '\0';
        return;
    }
    int inicio = 0;
    uint64_t u = static_cast<uint64_t>(x);
    if (x < 0) {
        out[inicio++] = '-';
        u = 0 - u;
    }
    for (int i = width - 1; i >= inicio; --i, u /= 10) out[i] = static_cast<char>('0' + u % 10);
    out[width] = '\0';
}

// memmove keeps a copy onto itself or onto an overlapping area defined.
void _VALOR_copia(void *dst, const void *src) { std::memmove(dst, src, sizeof(VALOR)); }

int _VALOR_se_zero(const void *v) { return sinal(para_operando(v)); }

// Compared in full 64 bits: a narrowed difference could lose its magnitude and read as zero.
int _VALOR_comp(const void *a, const void *b) { return sinal(para_operando(a) - para_operando(b)); }

void _VALOR_soma(void *a, const void *b) { de_operando(a, para_operando(a) + para_operando(b)); }

void _VALOR_subtrai(void *a, const void *b) { de_operando(a, para_operando(a) - para_operando(b)); }

void _VALOR_op_mais(void *dst, const void *a, const void *b) { de_operando(dst, para_operando(a) + para_operando(b)); }

void _VALOR_op_menos(void *dst, const void *a, const void *b) {
    de_operando(dst, para_operando(a) - para_operando(b));
}

// The product is cut by 100 toward zero: 150 times 200 gives 30000, stored as 300.
void _VALOR_op_vezes(void *dst, const void *a, const void *b) {
    de_operando(dst, vezes(para_operando(a), para_operando(b)) / 100);
}

void _VALOR_op_divide(void *dst, const void *a, const void *b) {
    const int64_t divisor = para_operando(b);
    // The dividend is scaled by 100 before dividing, so 300 over 200 gives 150. A zero divisor
    // stores 0.
    de_operando(dst, divisor == 0 ? 0 : para_operando(a) * 100 / divisor);
}

// n is taken as raw units, not scaled by the stored decimals.
void _VALOR_atr_long(void *v, int32_t n) { de_operando(v, n); }

void _VALOR_som_long(void *dst, const void *src, int32_t n) { de_operando(dst, para_operando(src) + n); }

void _VALOR_sub_long(void *dst, const void *src, int32_t n) { de_operando(dst, para_operando(src) - n); }

// The product is not rescaled, unlike in _VALOR_op_vezes.
void _VALOR_mul_long(void *dst, const void *src, int32_t n) { de_operando(dst, vezes(para_operando(src), n)); }

void _VALOR_div_long(void *dst, int32_t *rem, const void *src, int32_t n) {
    const int64_t x = para_operando(src);
    // Division truncates toward zero and the remainder keeps the dividend's sign: -7 by 2 gives -3
    // and -1. A zero divisor gives 0 and 0.
    const int64_t quociente = n == 0 ? 0 : x / n;
    const int64_t resto = n == 0 ? 0 : x % n;
    de_operando(dst, quociente);
    if (rem) *rem = static_cast<int32_t>(resto);
}

void _VALOR_mul_byte(void *dst, const void *src, uint8_t m) { de_operando(dst, para_operando(src) * m); }

int _VALOR_div_byte(void *dst, const void *src, uint8_t d) {
    const int64_t x = para_operando(src);
    if (d == 0) {
        de_operando(dst, 0);
        return 0;
    }
    de_operando(dst, x / d);
    // The remainder carries the sign of x.
    return static_cast<int>(x % d);
}

void _VALOR_porc_mul(void *dst, const void *src, int32_t p) {
    // For example, 20000 with p 1250 gives 25000000 / 10000 = 2500.
    de_operando(dst, vezes(para_operando(src), p) / 10000);
}

void _VALOR_porc_div(int32_t *out, const void *a, const void *b) {
    const int64_t divisor = para_operando(b);
    const int64_t parte = divisor == 0 ? 0 : para_operando(a) * 10000 / divisor;
    // The share is kept as a 32-bit int, its low 32 bits.
    const uint32_t baixo = static_cast<uint32_t>(parte);
    *out = baixo <= INT32_MAX ? static_cast<int32_t>(baixo) : -static_cast<int32_t>(~baixo) - 1;
}

void _VALOR_shift_direita(void *v) {
    const int64_t x = para_operando(v);
    // Negatives round toward minus infinity, as an arithmetic shift does: -3 gives -2 and -4 gives
    // -2.
    de_operando(v, x >= 0 ? x / 2 : -((1 - x) / 2));
}

// Shifted as unsigned so that a carry into the sign bit does not overflow.
void _VALOR_shift_esquerda(void *v) { de_operando(v, com_sinal(static_cast<uint64_t>(para_operando(v)) << 1)); }

void _VALOR_inverte_sinal(void *v) { de_operando(v, -para_operando(v)); }

void _VALOR_trunca(void *v) {
    const int64_t fator = fator_centavos();
    if (fator == 0) return;
    // With fator 10, 12345 becomes 12340 and -12345 becomes -12340.
    de_operando(v, para_operando(v) / fator * fator);
}

void _VALOR_arredonda(void *v) {
    const int64_t fator = fator_centavos();
    if (fator == 0) return;
    const int64_t x = para_operando(v);
    int64_t quociente = x / fator;
    const int64_t resto = x % fator;
    // Halves round away from zero: with fator 10, 12345 gives 12350 and -12345 gives -12350.
    if (2 * (resto < 0 ? -resto : resto) >= fator) quociente += x < 0 ? -1 : 1;
    de_operando(v, quociente * fator);
}

// The sign-extended operand is written in 8 bytes. The reverse conversion below narrows it back
// through de_operando.
void VALORMi_conv_para_operando(void *dst8, const void *v) {
    pvvalue::grava_bytes(dst8, static_cast<uint64_t>(para_operando(v)), 8);
}

void VALORMi_conv_de_operando(void *v, const void *src8) { de_operando(v, com_sinal(pvvalue::le_bytes(src8, 8))); }
