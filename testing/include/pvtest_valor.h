// Test helpers: little-endian numbers of n bytes, and the signed unit count of a 6-byte amount (VALOR,
// VALOR4M), written and read byte by byte.
#ifndef PVTEST_VALOR_H
#define PVTEST_VALOR_H

#include <cstdint>

namespace pvtest {

inline uint64_t le(const uint8_t *v, int n) {
    uint64_t x = 0;
    for (int i = n - 1; i >= 0; --i) x = (x << 8) | v[i];
    return x;
}

inline void grava(uint8_t *v, uint64_t x, int n) {
    for (int i = 0; i < n; ++i, x >>= 8) v[i] = static_cast<uint8_t>(x);
}

inline void grava(uint8_t *v, int64_t unidades) {
    uint64_t u = static_cast<uint64_t>(unidades);
    for (int i = 0; i < 6; ++i, u >>= 8) v[i] = static_cast<uint8_t>(u);
}

inline int64_t unidades(const uint8_t *v) {
    uint64_t u = 0;
    for (int i = 5; i >= 0; --i) u = (u << 8) | v[i];
    if (u & UINT64_C(0x800000000000)) u |= UINT64_C(0xFFFF000000000000);
    return static_cast<int64_t>(u);
}

}  // namespace pvtest

#endif  // PVTEST_VALOR_H
