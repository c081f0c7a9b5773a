// Unsigned little-endian integers of 1 to 8 bytes: text conversions, widening, comparison and 8-byte arithmetic.
#include "pvvalue.h"

#include "value_internal.h"


using pvvalue::grava_bytes;
using pvvalue::le_bytes;

namespace {

// At the cap, 29 decimals plus one integer digit and the separator fill all 31 bytes of the
// reversed text. A 20-digit value with fewer decimals needs less.
constexpr int kMaxCasasCarac = 29;

// Number scaled by 10^decimals, modulo 2^64; *aplicadas receives the decimals applied.
uint64_t ato8fixo(const char *text, int decimals, int *aplicadas) {
    // Negative decimals count as none.
    const int limite = pvvalue::maior(decimals, 0);
    const char *p = text;
    while (pvvalue::eh_branco(*p)) ++p;

    uint64_t valor = 0;
    bool fracao = false;
    int casas = 0;
    // Reading stops at the first other character or at a second point. For "12.345" with 2
    // decimals the loop keeps 1234 with casas 2.
    for (;; ++p) {
        const char c = *p;
        if (pvvalue::eh_digito(c)) {
            if (fracao) {
                if (casas >= limite) break;  // extra decimals are cut, not rounded
                ++casas;
            }
            valor = valor * 10 + static_cast<uint64_t>(c - '0');
        } else if (c == '.' && !fracao) {
            fracao = true;
        } else {
            break;
        }
    }
    // 10^64 is a multiple of 2^64, so the scaling can stop once the value has become zero.
    for (int i = casas; i < limite && valor != 0; ++i) valor *= 10;
    // The requested count is reported even when fewer decimals were read: "1.5" with 2 decimals is
    // padded to 150 and reports 2.
    if (aplicadas) *aplicadas = limite;
    return valor;
}

template <int N>
int ato(void *dst, const char *text) {
    grava_bytes(dst, ato8fixo(text, 0, nullptr), N);
    // The flag comes from what dst holds after narrowing to N bytes, not from the parsed 64-bit
    // value.
    return le_bytes(dst, N) != 0 ? 1 : 0;
}

template <int N>
void atofixo(void *dst, const char *text, int decimals) {
    // Same parse as the plain form but scaled by decimals. For these widths the applied count is
    // dropped.
    grava_bytes(dst, ato8fixo(text, decimals, nullptr), N);
}

// Digits are produced least significant first and reversed at the end. Value 5 with 2 decimals
// gives '5', '0', separator, '0', which reads back as "0.05".
char *toafixo_carac(char *out, uint64_t valor, int decimals, char separador) {
    decimals = pvvalue::menor(pvvalue::maior(decimals, 0), kMaxCasasCarac);
    char invertido[kMaxCasasCarac + 2];
    int n = 0;
    for (int i = 0;; ++i) {
        // The separator falls after exactly decimals digits, and none is written when there are no
        // decimals.
        if (decimals != 0 && i == decimals) invertido[n++] = separador;
        if (valor != 0) {
            invertido[n++] = static_cast<char>('0' + valor % 10);
            valor /= 10;
        } else if (i <= decimals) {
            invertido[n++] = '0';
        } else {
            break;
        }
    }
    // out must hold n+1 bytes, at most 32.
    for (int i = 0; i < n; ++i) out[i] = invertido[n - 1 - i];
    out[n] = '\0';
    return out;
}

int compara(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// Each width gets the same set of thin entry points over the 8-byte forms.
#define PV_LARGURA_1_A_8(N)                                                                       \
    int _ato##N(void *dst, const char *text) { return ato<N>(dst, text); }                        \
    char *_##N##toa(char *out, const void *src) {                                                 \
        return toafixo_carac(out, le_bytes(src, N), 0, '.');                                      \
    }                                                                                             \
    char *_##N##toafixo(char *out, const void *src, int decimals) {                               \
        return toafixo_carac(out, le_bytes(src, N), decimals, '.');                               \
    }                                                                                             \
    char *_##N##toafixV(char *out, const void *src, int decimals) {                               \
        return toafixo_carac(out, le_bytes(src, N), decimals, ',');                               \
    }                                                                                             \
    int BIN##N##_compara(const void *a, const void *b) { return compara(le_bytes(a, N), le_bytes(b, N)); }

// Width 8 is left out here because its fixed-point parse is defined below with a return value.
#define PV_LARGURA_1_A_7(N)                                                                       \
    void _ato##N##fixo(void *dst, const char *text, int decimals) { atofixo<N>(dst, text, decimals); } \
    void _##N##to8(void *dst8, const void *src) { grava_bytes(dst8, le_bytes(src, N), 8); }         \
    void BIN8_8to##N(void *dst, const void *src8) { grava_bytes(dst, le_bytes(src8, 8), N); }

PV_LARGURA_1_A_8(1)
PV_LARGURA_1_A_8(2)
PV_LARGURA_1_A_8(3)
PV_LARGURA_1_A_8(4)
PV_LARGURA_1_A_8(5)
PV_LARGURA_1_A_8(6)
PV_LARGURA_1_A_8(7)
PV_LARGURA_1_A_8(8)

PV_LARGURA_1_A_7(1)
PV_LARGURA_1_A_7(2)
PV_LARGURA_1_A_7(3)
PV_LARGURA_1_A_7(4)
PV_LARGURA_1_A_7(5)
PV_LARGURA_1_A_7(6)
PV_LARGURA_1_A_7(7)

#undef PV_LARGURA_1_A_8
#undef PV_LARGURA_1_A_7

int _ato8fixo(void *dst, const char *text, int decimals) {
    int aplicadas = 0;
    grava_bytes(dst, ato8fixo(text, decimals, &aplicadas), 8);
    return aplicadas;
}

char *_8toafixo_carac(char *out, const void *src, int decimals, char separator) {
    return toafixo_carac(out, le_bytes(src, 8), decimals, separator);
}

// Right-aligns the digits in exactly width characters with leading zeros and drops high digits
// that do not fit: 1234567 in width 4 gives "4567". out needs width+1 bytes.
void _8btoa(const void *src, char *out, int width) {
    uint64_t valor = le_bytes(src, 8);
    if (width <= 0) {
        out[0] = '\0';
        return;
    }
    // A 64-bit value has at most 20 digits, so any positions beyond those are always zeros.
    const int digitos = pvvalue::menor(width, 20);
    const int zeros = width - digitos;
    for (int i = 0; i < zeros; ++i) out[i] = '0';
    for (int i = width - 1; i >= zeros; --i, valor /= 10) out[i] = static_cast<char>('0' + valor % 10);
    out[width] = '\0';
}

int _8compara(const void *a, const void *b) { return compara(le_bytes(a, 8), le_bytes(b, 8)); }

uint32_t _3ulong(const void *src) { return static_cast<uint32_t>(le_bytes(src, 3)); }

void _8soma(void *dst, const void *a, const void *b) {
    grava_bytes(dst, le_bytes(a, 8) + le_bytes(b, 8), 8);
}

void _8subtrai(void *dst, const void *a, const void *b) {
    // a + ~b + 1 equals a − b modulo 2^64, so 3 − 5 gives 2^64 − 2.
    grava_bytes(dst, le_bytes(a, 8) + ~le_bytes(b, 8) + 1, 8);
}

// The callers divide by 10; a divisor of 0 yields 0 with remainder 0 rather than a fault.
int _8byte_div_byte(void *dst, const void *src, uint8_t d) {
    const uint64_t valor = le_bytes(src, 8);
    if (d == 0) {
        grava_bytes(dst, 0, 8);
        return 0;
    }
    grava_bytes(dst, valor / d, 8);
    // The remainder is below d, at most 254, so it fits an int. Dividing 123 by 10 stores 12 and
    // returns 3.
    return static_cast<int>(valor % d);
}

// The product wraps modulo 2^64, as the sum below does.
void _8byte_mul_byte(void *dst, const void *src, uint8_t m) { grava_bytes(dst, le_bytes(src, 8) * m, 8); }

void _8byte_som_byte(void *dst, const void *src, uint8_t b) { grava_bytes(dst, le_bytes(src, 8) + b, 8); }
