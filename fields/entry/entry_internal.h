// Helpers of the keyboard entry libraries (libpventry, libpvvalueentry, libpvfieldentry; not exported): the
// window of a number and the digits a typed number stands for.
#ifndef PVENTRY_ENTRY_INTERNAL_H
#define PVENTRY_ENTRY_INTERNAL_H

#include "pventry.h"

#include <cstring>
#include <string>

namespace pventry {

// The window numbered janela modulo _maxjan; NULL while the table in force has no windows.
inline JANELA *janela(int numero) {
    if (_JAN == nullptr || _maxjan < 1) return nullptr;
    const int i = numero % _maxjan;
    return &_JAN[i < 0 ? i + _maxjan : i];
}

// The value of a number text scaled by 10^casas, as decimal digits without leading zeros ("0" for zero), read
// as the fixed-width integers read it (blanks, digits, one ".", at most casas decimals, no sign), but without
// any limit of width: a stored field whose own digits differ did not hold the number.
inline std::string digitos_escalados(const char *texto, int casas) {
    if (casas < 0) casas = 0;
    const char *p = texto != nullptr ? texto : "";
    while (*p == ' ' || (*p >= 9 && *p <= 13)) ++p;
    std::string d;
    bool fracao = false;
    int decimais = 0;
    for (; *p != '\0'; ++p) {
        if (*p == '.') {
            if (fracao) break;
            fracao = true;
            continue;
        }
        if (*p < '0' || *p > '9') break;
        if (fracao && decimais == casas) break;
        if (fracao) ++decimais;
        if (!d.empty() || *p != '0') d += *p;
    }
    if (!d.empty()) d.append(static_cast<size_t>(casas - decimais), '0');
    return d.empty() ? std::string("0") : d;
}

// Copies a text of the caller (NULL taken as empty) into the window's preloaded text, keeping its last
// JANELA_TEXTO characters.
inline void pre_carrega(JANELA *j, const char *texto) { _form_chari(j, texto != nullptr ? texto : ""); }

}  // namespace pventry

#endif  // PVENTRY_ENTRY_INTERNAL_H
