// Signed 64-bit numbers to and from decimal text.
#include "pvint64.h"

#include <cstdlib>

char *z64toa(int64_t valor, char *out) {
    if (out == nullptr) return out;
    // The magnitude in unsigned arithmetic, so that INT64_MIN has one too.
    uint64_t resto = valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    char inverso[Z64_TAM_TEXTO];
    int n = 0;
    do {
        inverso[n++] = static_cast<char>('0' + resto % 10);
        resto /= 10;
    } while (resto != 0);
    char *p = out;
    if (valor < 0) *p++ = '-';
    while (n > 0) *p++ = inverso[--n];
    *p = '\0';
    return out;
}

int64_t atoz64(const char *texto) {
    if (texto == nullptr) return 0;
    return std::strtoll(texto, nullptr, 10);
}
