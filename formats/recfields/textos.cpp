// Text conversions: plain and packed texts, flag strings, Base64 bytes and 6-bit codes.
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <string>

#include <pvbase64.h>
#include <pvfields.h>
#include <pvvalue.h>

#include "recfields_internal.h"

using namespace pvrecfields;

namespace {

// The text rule that every setter in this file passes to como_texto; of its settings, only
// kDecimal values use the digit limit and the integer-only choice, and only kMoeda uses the
// raw-currency choice.
constexpr RegraTexto kRegraDoTexto = {32, true, false};
// The largest code width that the integer case of ZDELPH_pegou_codalfa accepts. It also sizes that
// case's digit buffer, which has one more byte for the NUL.
constexpr int kMaxDigitosCodigo = 40;

}  // namespace

extern "C" {

// Copies at most size bytes of the value's text. Unless bit 0 of options is set, a NUL follows:
// right after the digits for kDecimal, otherwise at f[size], so a terminated field needs size + 1
// bytes. Example: size 5 and text "ABCDEFG" store "ABCDE", then the NUL at f[5]. Returns 0 for a
// null field, a negative size or a kind that como_texto refuses.
int ZDELPH_pegou_string(void *field, int size, int options, const void *value, int kind) {
    if (field == nullptr || size < 0) return 0;
    std::string t;
    if (!como_texto(value, kind, kRegraDoTexto, t)) return 0;
    auto *f = static_cast<char *>(field);
    const size_t n = t.size() < static_cast<size_t>(size) ? t.size() : static_cast<size_t>(size);
    std::memcpy(f, t.data(), n);
    const bool termina = !(options & 1);
    // Decimal digits are ended right after themselves, and the field's bytes past them keep their
    // former contents.
    if (kind == kDecimal) {
        if (termina) f[n] = '\0';
        return 1;
    }
    // A shorter text leaves no bytes of the field's former text behind it.
    std::memset(f + n, 0, static_cast<size_t>(size) - n);
    if (termina) f[size] = '\0';
    return 1;
}

// Turns the value into text as ZDELPH_pegou_string does, and leaves the layout of the n packed
// characters to Zalfapack. It fails in the same cases.
int ZDELPH_pegou_compacto(void *field, int n, const void *value, int kind) {
    if (field == nullptr || n < 0) return 0;
    std::string t;
    if (!como_texto(value, kind, kRegraDoTexto, t)) return 0;
    Zalfapack(field, t.c_str(), n);
    return 1;
}

// The field is cleared before any check, so a refused kind still leaves it zero. Character i sets
// bit i % 8 of byte i / 8 unless it equals the off character. With off 0, "X-X" gives byte 0x05. A
// null text gives an all-clear field and returns 1.
int ZDELPH_pegou_sequencia_de_bits(void *field, int size, int n, int off, const void *value, int kind) {
    if (field == nullptr || size < 0) return 0;
    std::memset(field, 0, static_cast<size_t>(size));
    if (kind != kTexto && kind != kTextoDireto) return 0;
    const char *t = texto_de(value, kind);
    if (t == nullptr) return 1;
    const char desligado = off != 0 ? static_cast<char>(off) : '-';
    auto *f = static_cast<unsigned char *>(field);
    // Stops at n characters, at the text's NUL or at the end of the field, so a size of 1 takes at
    // most 8 characters.
    for (int i = 0; i < n && i / 8 < size && t[i] != '\0'; ++i)
        if (t[i] != desligado) f[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
    return 1;
}

// Returns 1 only when ZBASE64_decodifica reports 0. A non-text kind or a null text leaves the
// field cleared and returns 0.
int ZDELPH_pegou_base64(void *field, int size, const void *value, int kind) {
    if (field == nullptr || size < 0) return 0;
    std::memset(field, 0, static_cast<size_t>(size));
    if (kind != kTexto && kind != kTextoDireto) return 0;
    const char *t = texto_de(value, kind);
    if (t == nullptr) return 0;
    if (ZBASE64_decodifica(field, size, nullptr, t) == 0) return 1;
    // A text that does not decode leaves no half-decoded bytes.
    std::memset(field, 0, static_cast<size_t>(size));
    return 0;
}

// A negative n, a code too wide for the field or an unsupported kind each fail and leave the field
// cleared. A null text is saved as an empty code.
int ZDELPH_pegou_codalfa(void *field, int size, int n, const void *value, int kind) {
    if (field == nullptr || size < 0) return 0;
    std::memset(field, 0, static_cast<size_t>(size));
    // n codes take ZALFA_BYTES(n) bytes; a field smaller than that would be overrun.
    if (n < 0 || ZALFA_BYTES(static_cast<int64_t>(n)) > size) return 0;
    std::string t;
    switch (kind) {
    case kTexto: case kTextoDireto: {
        const char *s = texto_de(value, kind);
        t = s != nullptr ? s : "";
        break;
    }
    case kInteiro: {
        const int32_t i = no_valor<int32_t>(value);
        // More than 40 digits would overrun digitos. Negative numbers are refused, so the widening
        // to unsigned 64 bits below keeps the value.
        if (n > kMaxDigitosCodigo || i < 0) return 0;
        const uint64_t v = static_cast<uint64_t>(i);
        char digitos[kMaxDigitosCodigo + 1];
        _8btoa(&v, digitos, n);
        t = digitos;
        break;
    }
    default:
        return 0;
    }
    CODALFA_opc_salva(field, t.c_str(), n, CODALFA_OPC_ZEROS_ESQUERDA | CODALFA_OPC_DIREITA);
    return 1;
}

}  // extern "C"
