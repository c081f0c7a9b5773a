// Byte access and character classes for the sources of the number and field libraries (header only, not exported).
#ifndef PVVALUE_BYTES_INTERNAL_H
#define PVVALUE_BYTES_INTERNAL_H

#include <cstdint>

namespace pvbytes {

// Unsigned little-endian integer of n bytes (n <= 8) at any address.
inline uint64_t le_bytes(const void *src, int n) {
    const auto *p = static_cast<const uint8_t *>(src);
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

inline void grava_bytes(void *dst, uint64_t v, int n) {
    auto *p = static_cast<uint8_t *>(dst);
    for (int i = 0; i < n; ++i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// Local min/max: the std ones, when not inlined, would be exported as weak template instances.
template <typename T>
constexpr T menor(T a, T b) { return b < a ? b : a; }
template <typename T>
constexpr T maior(T a, T b) { return a < b ? b : a; }

inline bool eh_branco(char c) { return c == ' ' || (c >= 9 && c <= 13); }
inline bool eh_digito(char c) { return c >= '0' && c <= '9'; }

// Two's complement reading of a 64-bit pattern, so that wrap-around never goes through signed overflow.
inline int64_t com_sinal(uint64_t u) {
    return u <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(u) : -static_cast<int64_t>(~u) - 1;
}

}  // namespace pvbytes

#endif  // PVVALUE_BYTES_INTERNAL_H
