// The value record of each kind read as text or digits.
#include <cinttypes>
#include <cstdio>

#include <pvvalue.h>

#include "recfields_internal.h"

namespace pvrecfields {

// For kTextoDireto the value is itself the text. Every other kind holds a text pointer inside its
// value record.
const char *texto_de(const void *value, int kind) {
    if (value == nullptr) return nullptr;
    if (kind == kTextoDireto) return static_cast<const char *>(value);
    return no_valor<const char *>(value);
}

// Reads a packed decimal: byte 4 is the precision, byte 5 the scale, and the digits start at byte
// 6, two per byte, high nibble first. With so_inteiros only precision minus scale digits are
// taken. Example: precision 5, scale 2 and bytes 12 34 5x (hex) give "123", or "12345" without
// so_inteiros. A nibble above 9 returns false and leaves the digits read so far in out. A null
// record gives an empty text and true.
bool digitos_de(const void *value, bool so_inteiros, size_t limit, std::string &out) {
    out.clear();
    const auto *p = no_valor<const unsigned char *>(value);
    if (p == nullptr) return true;
    const int precisao = p[4], escala = p[5];
    const int n = so_inteiros ? precisao - escala : precisao;
    for (int i = 0; i < n && out.size() < limit; ++i) {
        const unsigned char b = p[6 + i / 2];
        const int d = i % 2 == 0 ? b >> 4 : b & 0x0F;
        if (d > 9) return false;
        out += static_cast<char>('0' + d);
    }
    return true;
}

// Measures the text first, then formats into a buffer with room for the NUL and trims that NUL
// off. A formatting error gives an empty string.
std::string formata_real(const char *format, int precision, double d) {
    const int n = std::snprintf(nullptr, 0, format, precision, d);
    if (n <= 0) return std::string();
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&s[0], s.size(), format, precision, d);
    s.resize(static_cast<size_t>(n));
    return s;
}

// Fails only for an unknown kind or a decimal with a bad digit. A null text becomes empty, and a
// real always gets six decimals.
bool como_texto(const void *value, int kind, const RegraTexto &regra, std::string &out) {
    char buf[48];
    switch (kind) {
    case kTexto: case kSoTexto: case kTextoDireto: {
        const char *t = texto_de(value, kind);
        out = t != nullptr ? t : "";
        return true;
    }
    case kInteiro:
        std::snprintf(buf, sizeof buf, "%" PRId32, no_valor<int32_t>(value));
        break;
    case kReal: {
        const double d = no_valor<double>(value);
        out = formata_real("%.*f", 6, d);
        return true;
    }
    case kMoeda: {
        const int64_t c = no_valor<int64_t>(value);
        if (regra.moeda_crua) {
            std::snprintf(buf, sizeof buf, "%" PRId64, c);
            break;
        }
        // A negative amount keeps its sign: the unsigned text alone would show 2^64 minus it.
        const uint64_t modulo = c < 0 ? 0 - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
        // The '-' is written every time. For an amount that is not negative, _8toafixo writes from
        // buf[0] and covers it.
        buf[0] = '-';
        _8toafixo(buf + (c < 0 ? 1 : 0), &modulo, 4);
        break;
    }
    case kDecimal:
        return digitos_de(value, regra.so_inteiros, regra.digitos, out);
    default:
        return false;
    }
    out = buf;
    return true;
}

}  // namespace pvrecfields
