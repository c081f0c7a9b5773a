// 6-bit packing of text for compact record fields, each character taken as it is.
#include "pvformat.h"

#include <cstdint>

namespace {

constexpr int kMaxDescomp = 60;

char descomp_buffer[kMaxDescomp + 1];

// 32..95 map to 0..63 and 96..122 to 32..58, so 'a' (97) and 'A' (65) both give 33. Characters
// outside 32..122 give 0 and unpack as a blank.
uint8_t codigo(unsigned char c) {
    if (c < 32 || c > 122) return 0;
    return static_cast<uint8_t>(c < 96 ? c - 32 : c - 64);
}

// The 6 bits of character i of the stream, most significant bit first.
uint8_t le_codigo(const uint8_t *p, int i) {
    const long bit = 6L * i;
    // A code whose bit offset within its byte is above 2 spans two bytes. For i = 1, bit = 6: the
    // two low bits of byte 0 and the four high bits of byte 1, shifted right by 10 - 6 = 4.
    const unsigned par = (static_cast<unsigned>(p[bit / 8]) << 8) | (bit % 8 > 2 ? p[bit / 8 + 1] : 0u);
    return static_cast<uint8_t>((par >> (10 - bit % 8)) & 0x3F);
}

}  // namespace

int Zalfapack(void *out, const char *texto, int n) {
    if (n < 1) return 0;
    auto *p = static_cast<uint8_t *>(out);
    // For example, n = 4 gives 24 bits in 3 bytes; the bytes are zeroed first because codes are
    // ORed in.
    const int bytes = static_cast<int>((6L * n + 7) / 8);
    for (int i = 0; i < bytes; ++i) p[i] = 0;
    bool fim = false;
    for (int i = 0; i < n; ++i) {
        // After the first zero every remaining position packs as 0, so texto is never read past
        // its end.
        if (!fim && texto[i] == '\0') fim = true;
        const unsigned c = fim ? 0u : codigo(static_cast<unsigned char>(texto[i]));
        const long bit = 6L * i;
        const unsigned deslocado = c << (10 - bit % 8);
        p[bit / 8] |= static_cast<uint8_t>(deslocado >> 8);
        if (bit % 8 > 2) p[bit / 8 + 1] |= static_cast<uint8_t>(deslocado);
    }
    return bytes;
}

int Zalfaunpack(char *out, const void *packed, int n) {
    if (n < 1) {
        out[0] = '\0';
        return 0;
    }
    const auto *p = static_cast<const uint8_t *>(packed);
    // Adding 32 reverses codigo only for 32..95, so lowercase letters come back uppercase.
    for (int i = 0; i < n; ++i) out[i] = static_cast<char>(le_codigo(p, i) + 32);
    out[n] = '\0';
    return n;
}

char *Zdescomp(const void *packed, int n) {
    // The count is capped at 60, so the 61-byte static buffer holds the text and its terminator;
    // each call overwrites the previous result.
    Zalfaunpack(descomp_buffer, packed, n < kMaxDescomp ? n : kMaxDescomp);
    return descomp_buffer;
}
