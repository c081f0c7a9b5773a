// Line-end and blank tests that the field code and the definition parser share (not exported).
#ifndef PVTEXTFILTER_INTERNAL_H
#define PVTEXTFILTER_INTERNAL_H

#include <cstddef>

namespace pvfiltxt {

inline bool eh_fim(char c) { return c == '\0' || c == '\n' || c == '\r'; }

inline bool eh_branco(char c) { return c == ' ' || c == '\t'; }

// Characters before the line's end; a null line is empty.
inline size_t comprimento(const char *linha) {
    size_t n = 0;
    if (linha != nullptr) {
        while (!eh_fim(linha[n])) ++n;
    }
    return n;
}

}  // namespace pvfiltxt

#endif  // PVTEXTFILTER_INTERNAL_H
