// 6-bit text packing for compact record fields: Zalfapack, Zalfaunpack and Zdescomp.
#include "pvvalue.h"

#include "pvcharset.h"

#include <cstring>

namespace {

constexpr int kMaxDescomp = 60;

char descomp_buffer[kMaxDescomp + 1];

// Upper and lower case share a code; every character outside 32..122 is a blank (code 0).
uint8_t codigo(unsigned char c) {
    const int plano = Z8859_filtra_carac(c);
    if (plano < 32 || plano > 122) return 0;
    return static_cast<uint8_t>(plano < 96 ? plano - 32 : plano - 64);
}

int desempacota(char *out, const void *packed, int n) {
    if (n < 0) n = 0;
    const auto *p = static_cast<const uint8_t *>(packed);
    for (int i = 0; i < n; ++i) {
        const int bit = 6 * i;
        // The two bytes a code may straddle, most significant bit first.
        unsigned par = static_cast<unsigned>(p[bit / 8]) << 8;
        if (bit % 8 > 2) par |= p[bit / 8 + 1];
        const unsigned c = (par >> (10 - bit % 8)) & 0x3F;
        out[i] = static_cast<char>(c + 32);
    }
    out[n] = '\0';
    return n;
}

}  // namespace

int Zalfapack(void *out, const char *text, int n) {
    if (n <= 0) return 0;
    const int bytes = ZALFA_BYTES(n);
    auto *p = static_cast<uint8_t *>(out);
    std::memset(p, 0, static_cast<size_t>(bytes));
    bool acabou = text == nullptr;
    for (int i = 0; i < n; ++i) {
        if (!acabou && text[i] == '\0') acabou = true;
        const unsigned c = acabou ? 0 : codigo(static_cast<unsigned char>(text[i]));
        if (c == 0) continue;
        const int bit = 6 * i;
        const unsigned par = c << (10 - bit % 8);
        p[bit / 8] |= static_cast<uint8_t>(par >> 8);
        if (bit % 8 > 2) p[bit / 8 + 1] |= static_cast<uint8_t>(par);
    }
    return bytes;
}

int Zalfaunpack(char *out, const void *packed, int n) { return desempacota(out, packed, n); }

char *Zdescomp(const void *packed, int n) {
    desempacota(descomp_buffer, packed, n < kMaxDescomp ? n : kMaxDescomp);
    return descomp_buffer;
}
