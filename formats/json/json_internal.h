// Helpers shared by the tree, printer, extractors and parser of libpvjson.
#ifndef PVJSON_INTERNAL_H
#define PVJSON_INTERNAL_H

#include <cstddef>
#include <cstdint>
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

// A node made by this library carries its key and its text in its own block, right behind it:
// [node][offset of the text from the node, 4 bytes][key NUL][text NUL], each text empty when absent, so that
// one allocation holds a whole member. A key or text given to the node later (ZJSON_adiciona_item) is a block
// of its own; the addresses tell them apart (the inline places lie inside the node's block, where no other
// block can start), and only those are freed apart from the node.
inline char *chave_interna(ZJSON *no) { return reinterpret_cast<char *>(no + 1) + sizeof(uint32_t); }
inline char *texto_interno(ZJSON *no) {
    uint32_t deslocamento;
    std::memcpy(&deslocamento, no + 1, sizeof deslocamento);
    return reinterpret_cast<char *>(no) + deslocamento;
}

// A zeroed node of the given type with copies of chave and texto, of n_chave and n_texto bytes (either may be
// nullptr and is then left out); nullptr when memory runs out. texto is meant for types 3, 9 and 10.
ZJSON *novo_no(int tipo, const char *chave, size_t n_chave, const char *texto, size_t n_texto);
inline ZJSON *novo_no(int tipo, const char *chave = nullptr, const char *texto = nullptr) {
    return novo_no(tipo, chave, chave != nullptr ? std::strlen(chave) : 0, texto,
                   texto != nullptr ? std::strlen(texto) : 0);
}

// An integer node (with a copy of the n_chave bytes of chave, or without key when nullptr) from an optional '-'
// and decimal digits, as ZJSON_cria_int_lendo_string.
ZJSON *novo_inteiro(const char *chave, size_t n_chave, const char *texto);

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
