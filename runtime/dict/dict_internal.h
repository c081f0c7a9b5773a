// The dictionary records and the key handling shared by the sources of libpvdict (not exported).
#ifndef PVDICT_DICT_INTERNAL_H
#define PVDICT_DICT_INTERNAL_H

#include "pvdict.h"

#include <cstddef>
#include <string_view>

struct ZDIC_ITEM {
    char *chave;
    char *valor;
    char *decript;  // unscrambled value cached by ZDIC_cript_recupera
};

struct ZDIC {
    ZDIC_ITEM *itens;
    int n;
    int espaco;
    int opcoes;
    int versao_cript;
    char *texto_cript;
    bool precisa_ordenar;
};

namespace pvdict {

inline bool eh_espaco(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view apara(std::string_view texto);

// The key as it is stored and looked up: trimmed unless the dictionary takes keys exactly.
std::string_view chave_normal(const ZDIC *d, const char *chave);

ZDIC_ITEM *procura(ZDIC *d, std::string_view chave);

// Stores a copy of valor under a normalised key. Non-zero on success.
int guarda(ZDIC *d, std::string_view chave, std::string_view valor);

// Frees a text, overwriting it with zeros first when sempre is set or the dictionary wipes.
void libera(const ZDIC *d, char *texto, bool sempre = false);

// A heap copy of the text, zero-terminated; NULL when memory runs out.
char *copia(std::string_view texto);

}  // namespace pvdict

#endif  // PVDICT_DICT_INTERNAL_H
