// Helpers of the libpvjson tests: printed texts and parsed trees as owned C++ values.
#ifndef PVJSON_TEST_UTIL_H
#define PVJSON_TEST_UTIL_H

#include <memory>
#include <string>

#include "pvjson.h"

struct DestroiArvore {
    void operator()(ZJSON *no) const { ZJSON_destroi(no); }
};
using Arvore = std::unique_ptr<ZJSON, DestroiArvore>;

// The printed text, or "<NULL>" when printing failed.
inline std::string imprime(const ZJSON *no, int formatado = 0) {
    char *texto = ZJSON_print(no, formatado);
    if (texto == nullptr) return "<NULL>";
    std::string s(texto);
    ZJSON_free(texto);
    return s;
}

inline Arvore le(const char *texto) { return Arvore(ZJSON_parse_string(texto)); }

#endif  // PVJSON_TEST_UTIL_H
