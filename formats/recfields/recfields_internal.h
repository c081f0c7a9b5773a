// Reading a handed-over value of each kind, shared by the per-type conversions.
#ifndef RECFIELDS_INTERNAL_H
#define RECFIELDS_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "pvrecfields.h"

namespace pvrecfields {

enum Tipo { kTexto = 0, kInteiro = 1, kReal = 2, kMoeda = 3, kSoTexto = 4, kDecimal = 5, kTextoDireto = 90 };

// The scalar stored at byte 8 of a value record.
template <typename T>
T no_valor(const void *value) {
    T v;
    std::memcpy(&v, static_cast<const unsigned char *>(value) + 8, sizeof v);
    return v;
}

// The text of kinds 0, 4 and 90 (NULL when there is none).
const char *texto_de(const void *value, int kind);

// Digits of a packed decimal (kind 5), at most limit of them: only those before the point, or all of them.
// false when a half-byte is not a decimal digit.
bool digitos_de(const void *value, bool so_inteiros, size_t limit, std::string &out);

// How the text conversions render the number kinds.
struct RegraTexto {
    size_t digitos;      // packed-decimal digits taken
    bool so_inteiros;    // only the digits before the point
    bool moeda_crua;     // currency as its raw integer instead of four decimals
};

// The value as text by the rule; false for a kind the rule does not take or an unreadable value.
bool como_texto(const void *value, int kind, const RegraTexto &regra, std::string &out);

// The text of a double by a printf format with one precision argument.
std::string formata_real(const char *format, int precision, double d);

}  // namespace pvrecfields

#endif
