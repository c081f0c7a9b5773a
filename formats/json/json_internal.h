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

// Node blocks for a tree being built, carved in turn from larger blocks so that building costs few heap
// calls. Each node is still freed on its own: a large block counts the nodes it holds and goes back to the heap
// with the last of them, whichever thread frees it (parts of one tree may end up with different threads).
struct Bloco;
struct Reserva {
    Bloco *bloco;     // the large block being carved, or nullptr
    char *livre;      // its first free byte
    size_t resta;     // bytes left in it
    uint32_t dados;   // node blocks handed out from it
    size_t tamanho;   // size of the next large block
};
void inicia_reserva(Reserva &r);
// Lets go of the large block being carved; the nodes handed out stay valid.
void libera_reserva(Reserva &r);

// A node made by this library carries its key and its text in its block, right behind it:
// [node][tail][key NUL][text NUL], each text empty when absent, so that one block holds a whole member. A key
// or text given to the node later (ZJSON_adiciona_item) is a heap block of its own; the addresses tell them
// apart (the inline places lie inside the node's block, where no other block can start), and only those are
// freed apart from the node.
struct Cauda {
    Bloco *bloco;     // the large block the node was carved from; nullptr for a heap block of its own
    uint32_t texto;   // offset of the inline text from the node
};
inline Cauda cauda(const ZJSON *no) {
    Cauda c;
    std::memcpy(&c, no + 1, sizeof c);
    return c;
}
inline char *chave_interna(ZJSON *no) { return reinterpret_cast<char *>(no + 1) + sizeof(Cauda); }
inline char *texto_interno(ZJSON *no) { return reinterpret_cast<char *>(no) + cauda(no).texto; }

// A zeroed node of the given type with copies of chave and texto, of n_chave and n_texto bytes (either may be
// nullptr and is then left out), from the reserve when one is given; nullptr when memory runs out. texto is
// meant for types 3, 9 and 10.
ZJSON *novo_no(int tipo, const char *chave, size_t n_chave, const char *texto, size_t n_texto,
               Reserva *reserva = nullptr);
inline ZJSON *novo_no(int tipo, const char *chave = nullptr, const char *texto = nullptr) {
    return novo_no(tipo, chave, chave != nullptr ? std::strlen(chave) : 0, texto,
                   texto != nullptr ? std::strlen(texto) : 0);
}
// Frees the node's block (not its children, nor a key or text of their own).
void libera_no(ZJSON *no);

// An integer node (with a copy of the n_chave bytes of chave, or without key when nullptr) from an optional '-'
// and decimal digits, as ZJSON_cria_int_lendo_string.
ZJSON *novo_inteiro(const char *chave, size_t n_chave, const char *texto, Reserva *reserva = nullptr);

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
