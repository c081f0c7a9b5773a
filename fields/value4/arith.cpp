// Arithmetic on VALOR4M: the layout, the widening and the fixed factors are those of VALOR, so the work is
// done by the VALOR operations.
#include "pvvalue4.h"

// Keeps the stored-decimal count VALOR4M_fixo and forwards each VALOR4M arithmetic call unchanged
// to the _VALOR_ operation of the same name, as both types share layout and factors. Only cutting
// and rounding are done here: fator turns the gap between VALOR4M_fixo and the wanted decimals
// into a power of ten, and the value is divided by it and multiplied back, rounding first moving
// the quotient by one unit.
int VALOR4M_fixo = 4;

// Hands out the variable itself, so a change made through it moves the factor used by trunca and
// arredonda.
int *VALOR4M_aponta_fixo(void) { return &VALOR4M_fixo; }

void VALOR4M_copia(void *dst, const void *src) { _VALOR_copia(dst, src); }
int VALOR4M_se_zero(const void *v) { return _VALOR_se_zero(v); }
int VALOR4M_comp(const void *a, const void *b) { return _VALOR_comp(a, b); }
void VALOR4M_soma(void *a, const void *b) { _VALOR_soma(a, b); }
void VALOR4M_subtrai(void *a, const void *b) { _VALOR_subtrai(a, b); }
void VALOR4M_op_mais(void *dst, const void *a, const void *b) { _VALOR_op_mais(dst, a, b); }
void VALOR4M_op_menos(void *dst, const void *a, const void *b) { _VALOR_op_menos(dst, a, b); }
void VALOR4M_op_vezes(void *dst, const void *a, const void *b) { _VALOR_op_vezes(dst, a, b); }
void VALOR4M_op_divide(void *dst, const void *a, const void *b) { _VALOR_op_divide(dst, a, b); }
void VALOR4M_atr_long(void *v, int32_t n) { _VALOR_atr_long(v, n); }
void VALOR4M_som_long(void *dst, const void *src, int32_t n) { _VALOR_som_long(dst, src, n); }
void VALOR4M_sub_long(void *dst, const void *src, int32_t n) { _VALOR_sub_long(dst, src, n); }
void VALOR4M_mul_long(void *dst, const void *src, int32_t n) { _VALOR_mul_long(dst, src, n); }
void VALOR4M_div_long(void *dst, int32_t *rem, const void *src, int32_t n) { _VALOR_div_long(dst, rem, src, n); }
void VALOR4M_mul_byte(void *dst, const void *src, uint8_t m) { _VALOR_mul_byte(dst, src, m); }
int VALOR4M_div_byte(void *dst, const void *src, uint8_t d) { return _VALOR_div_byte(dst, src, d); }
void VALOR4M_porc_mul(void *dst, const void *src, int32_t p) { _VALOR_porc_mul(dst, src, p); }
void VALOR4M_porc_div(int32_t *out, const void *a, const void *b) { _VALOR_porc_div(out, a, b); }
void VALOR4M_shift_direita(void *v) { _VALOR_shift_direita(v); }
void VALOR4M_shift_esquerda(void *v) { _VALOR_shift_esquerda(v); }
void VALOR4M_inverte_sinal(void *v) { _VALOR_inverte_sinal(v); }

namespace {

// The factor between the stored decimals and the wanted ones, or 0 when cutting and rounding do not apply.
int32_t fator(int decimals) {
    // Only a gap of 1 to 4 gives a factor: with fixo 4, decimals 2 gives 100, while 4, 5 or -1
    // give 0 and the value is left as is.
    switch (VALOR4M_fixo - decimals) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 1000;
    case 4: return 10000;
    default: return 0;
    }
}

}  // namespace

void VALOR4M_trunca(void *v, int decimals) {
    const int32_t f = fator(decimals);
    if (f == 0) return;
    // Division toward zero drops the extra decimals and the multiply restores the scale: 12345
    // with decimals 3 becomes 1234, then 12340.
    _VALOR_div_long(v, nullptr, v, f);
    _VALOR_mul_long(v, v, f);
}

void VALOR4M_arredonda(void *v, int decimals) {
    const int32_t f = fator(decimals);
    if (f == 0) return;
    int32_t resto = 0;
    _VALOR_div_long(v, &resto, v, f);
    // The remainder keeps the dividend's sign; when twice its size reaches f the quotient moves
    // one unit away from zero. 12350 to 2 decimals is 123 remainder 50, and 100 ≥ 100 gives 124,
    // so 12400; -4999 to 0 decimals is 0 remainder -4999, and 9998 < 10000 leaves 0.
    if (2 * static_cast<int64_t>(resto < 0 ? -resto : resto) >= f) _VALOR_som_long(v, v, resto < 0 ? -1 : 1);
    _VALOR_mul_long(v, v, f);
}
