// The check digit of promotion numbers: a weighted sum of the digits counted from the right, modulo 11.
#include "pinkit.h"

#include <cstdint>

namespace pvpromocode {
namespace {

// The parameter set that every writer and reader of PIN codes shares; printed PINs depend on it.
struct Parametros {
    size_t posicao;          // of the check digit, counted from the end (0: the last character)
    unsigned modulo;         // at most 16
    unsigned opcoes;         // bit 0: add the digits of each product; bit 1: accept a sum of 0
    uint8_t pesos[22];       // by position from the right, the check digit's own first
    uint8_t mapa[16];        // remainder to check digit
};

// The check position weighs 0, so the digit that stands there while the sum is made does not count; the
// rest is the usual modulus-11 rule (weights 2 to 9 from the right, remainders 0 and 1 giving 0).
constexpr Parametros kPin = {
    0,
    11,
    2,
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6},
    {0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0},
};

}  // namespace

Digito digito_verificador(char *texto, size_t n, bool grava) {
    const Parametros &p = kPin;
    if (n < 2 || n > sizeof p.pesos || p.posicao >= n) return Digito::invalido;
    unsigned soma = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = texto[n - 1 - i];
        if (c < '0' || c > '9') return Digito::invalido;
        unsigned produto = static_cast<unsigned>(c - '0') * p.pesos[i];
        if (p.opcoes & 1) produto = produto / 10 + produto % 10;
        soma += produto;
    }
    if (soma == 0 && !(p.opcoes & 2)) return Digito::invalido;
    const char digito = static_cast<char>('0' + p.mapa[soma % p.modulo]);
    char &lugar = texto[n - 1 - p.posicao];
    if (grava) lugar = digito;
    return lugar == digito ? Digito::confere : Digito::difere;
}

}  // namespace pvpromocode
