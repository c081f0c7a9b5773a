// Helpers shared by the tree, printer, extractors and parser of libpvjson.
#ifndef PVJSON_INTERNAL_H
#define PVJSON_INTERNAL_H

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "pvjson.h"

namespace pvjson {

// The digits of the widest magnitude with room for a sign; BINQ21 texts of arbitrary bytes may exceed the
// width's nominal capacity by a few digits.
constexpr size_t kTextoInteiro = 96;

// A heap copy of texto (NULL stays NULL); nullptr when memory runs out.
inline char *duplica(const char *texto, bool *falhou = nullptr) {
    if (falhou != nullptr) *falhou = false;
    if (texto == nullptr) return nullptr;
    const size_t n = std::strlen(texto) + 1;
    auto *copia = static_cast<char *>(std::malloc(n));
    if (copia == nullptr) {
        if (falhou != nullptr) *falhou = true;
        return nullptr;
    }
    std::memcpy(copia, texto, n);
    return copia;
}

// True for the types whose value is an owned text.
inline bool tem_texto(int tipo) {
    return tipo == ZJSON_TIPO_STRING || tipo == ZJSON_TIPO_FLOAT_STRING || tipo == ZJSON_TIPO_FIXO;
}

// Links item after ultimo, the last child of pai (nullptr when pai has none).
inline void liga_apos(ZJSON *pai, ZJSON *ultimo, ZJSON *item) {
    item->anterior = ultimo;
    if (ultimo == nullptr) {
        pai->filho = item;
    } else {
        ultimo->proximo = item;
    }
}

// The decimal text of an integer node's magnitude, "-" first for type 7, into out (kTextoInteiro bytes).
char *texto_inteiro(const ZJSON *no, char *out);

}  // namespace pvjson

#endif  // PVJSON_INTERNAL_H
