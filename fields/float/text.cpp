// Text to double (a digit accumulator) and double to text in exponent, fixed and general forms.
#include "pvfloat.h"

#include "float_internal.h"

#include <cmath>
#include <cstdint>

namespace {

// Digits past these add nothing that the extended format can hold; they are no longer accumulated, so that
// a long text cannot overflow the accumulator.
constexpr int kDigitosSignificativos = 40;
// Far beyond any exponent a double or the extended format can reach.
constexpr int64_t kLimiteExpoente = 100000;
// The increment that rounds a value to no digit at all: half of its first digit's unit. (Index 0 of the table
// holds 1.0, which would round 0.006 to 0.00 at two decimals.)
constexpr long double kArredondaSemDigitos = 5.0L;

bool eh_branco(char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool eh_digito(char c) { return c >= '0' && c <= '9'; }

int64_t limita(int64_t n) { return n > kLimiteExpoente ? kLimiteExpoente : (n < -kLimiteExpoente ? -kLimiteExpoente : n); }

// An optional "-" or "+"; true for "-".
bool le_sinal(const char *&p) {
    if (*p == '-') {
        ++p;
        return true;
    }
    if (*p == '+') ++p;
    return false;
}

char *escreve(char *o, const char *s) {
    while (*s) *o++ = *s++;
    return o;
}

}  // namespace

void _dz_atof(double *out, const char *text) {
    const char *p = text;
    while (eh_branco(*p)) ++p;
    const bool negativo = le_sinal(p);

    const long double dez = _dz_digitos[10];
    long double x = 0.0L;
    int64_t expoente = 0;
    int significativos = 0;
    bool fracao = false;
    for (;; ++p) {
        if (eh_digito(*p)) {
            if (significativos < kDigitosSignificativos) {
                x = x * dez + _dz_digitos[*p - '0'];
                if (x != 0.0L) ++significativos;
                if (fracao) --expoente;
            } else if (!fracao) {
                ++expoente;
            }
        } else if (*p == '.' && !fracao) {
            fracao = true;
        } else {
            break;
        }
    }

    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool exp_negativo = le_sinal(p);
        int64_t lido = 0;
        for (; eh_digito(*p); ++p) lido = limita(lido * 10 + (*p - '0'));
        expoente = limita(exp_negativo ? expoente - lido : expoente + lido);
    }

    // Once the accumulator is 0 or infinite, further steps cannot change it.
    for (; expoente < 0 && x != 0.0L; ++expoente) x /= dez;
    for (; expoente > 0 && x != 0.0L && std::isfinite(x); --expoente) x *= dez;

    double resultado = static_cast<double>(x);
    if (negativo) _dz_op_inverte(&resultado);
    pvfloat::grava(out, resultado);
}

void _dz_ftoa(const double *v, char *out, int precision, int form) {
    const double valor = pvfloat::le(v);
    char *o = out;
    if (std::isnan(valor)) {
        o = escreve(o, "nan");
        *o = '\0';
        return;
    }
    if (valor < 0) *o++ = '-';
    if (std::isinf(valor)) {
        o = escreve(o, "inf");
        *o = '\0';
        return;
    }
    if (precision < 0) precision = 0;

    long double x = valor < 0 ? -static_cast<long double>(valor) : static_cast<long double>(valor);
    int e = 0;
    if (x > 0) {
        while (x < 1) {
            x *= 10;
            --e;
        }
        while (x >= 10) {
            x /= 10;
            ++e;
        }
    }

    bool expoente = form != PVFLOAT_FIXO && form != PVFLOAT_GERAL;
    int64_t digitos;
    if (form == PVFLOAT_GERAL) {
        digitos = precision;
        if (e < -4 || e > precision) expoente = true;
    } else if (form == PVFLOAT_FIXO) {
        digitos = static_cast<int64_t>(precision) + 1 + e;
    } else {
        digitos = static_cast<int64_t>(precision) + 1;
    }

    if (digitos >= 0) {
        x += digitos == 0 ? kArredondaSemDigitos : static_cast<long double>(_dz_arredond[digitos < 16 ? digitos : 16]);
        if (x >= 10) {
            x = 1;
            ++e;
            if (!expoente) ++digitos;
        }
    }

    // Digits still to write before the point; 0 when no point follows.
    int64_t ate_ponto = 1;
    if (!expoente) {
        if (e < 0) {
            *o++ = '0';
            *o++ = '.';
            for (int64_t n = digitos < 1 ? precision : -e - 1; n > 0; --n) *o++ = '0';
            ate_ponto = 0;
        } else {
            ate_ponto = e + 1;
        }
    }

    for (int64_t i = 0; i < digitos; ++i) {
        if (i < 16) {
            int d = static_cast<int>(x);
            d = d < 0 ? 0 : (d > 9 ? 9 : d);
            *o++ = static_cast<char>('0' + d);
            x = (x - d) * 10;
        } else {
            *o++ = '0';
        }
        if (i + 1 < digitos && ate_ponto > 0 && --ate_ponto == 0) *o++ = '.';
    }

    if (expoente) {
        *o++ = 'e';
        *o++ = e < 0 ? '-' : '+';
        const int m = e < 0 ? -e : e;
        if (m >= 100) *o++ = static_cast<char>('0' + m / 100 % 10);
        *o++ = static_cast<char>('0' + m / 10 % 10);
        *o++ = static_cast<char>('0' + m % 10);
    }
    *o = '\0';
}
