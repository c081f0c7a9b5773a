// Fuzz target: arbitrary bytes through the whole-text parse (which takes runs of bytes at once) and through a
// ZJPARSER fed one character at a time; both must agree on the tree, the refused offset and the error code,
// and a parsed tree must print, parse again and print the same compact text.
#include "pvjson.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string imprime(const ZJSON *no, int formatado) {
    char *texto = ZJSON_print(no, formatado);
    if (texto == nullptr) std::abort();
    std::string s(texto);
    ZJSON_free(texto);
    return s;
}

// Feeds the bytes up to the first NUL in pieces of the given size; the tree and the refused offset.
ZJSON *em_pedacos(const std::string &texto, size_t pedaco, int *posicao, int *codigo) {
    ZJPARSER *p = ZJPARSER_cria();
    if (p == nullptr) std::abort();
    ZJSON *arvore = nullptr;
    bool fim = false;
    for (size_t i = 0; i < texto.size() && !fim; i += pedaco) {
        for (size_t j = i; j < i + pedaco && j < texto.size(); ++j) {
            if (!ZJPARSER_tratou_caracter(p, static_cast<unsigned char>(texto[j]))) {
                *posicao = static_cast<int>(j);
                *codigo = ZJPARSER_pega_ultima_falha(p);
                // Nothing after a refusal is taken.
                if (ZJPARSER_tratou_caracter(p, '}') != 0 || ZJPARSER_terminou(p, &arvore) != 0) std::abort();
                fim = true;
                break;
            }
            if (ZJPARSER_terminou(p, &arvore)) {
                fim = true;
                break;
            }
        }
    }
    ZJPARSER_destroi(p);
    return arvore;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bruto(reinterpret_cast<const char *>(data), size);
    const std::string texto = bruto.substr(0, std::strlen(bruto.c_str()));

    int posicao = -1;
    int codigo = -1;
    ZJSON *arvore = ZJSON_parse_str_erro(bruto.c_str(), &posicao, &codigo);
    if (arvore == nullptr && posicao >= 0 && (posicao >= static_cast<int>(texto.size()) || codigo < 1 || codigo > 10))
        std::abort();

    const size_t pedaco = size > 0 ? 1 + data[0] % 13 : 1;
    int posicao2 = -1;
    int codigo2 = -1;
    ZJSON *outra = em_pedacos(texto, pedaco, &posicao2, &codigo2);
    if (posicao2 != posicao || codigo2 != codigo || (arvore == nullptr) != (outra == nullptr)) std::abort();

    if (arvore != nullptr) {
        const std::string compacto = imprime(arvore, 0);
        if (imprime(outra, 0) != compacto) std::abort();
        // The formatted text shows number texts with their trailing blanks and every node's place.
        if (imprime(outra, 1) != imprime(arvore, 1)) std::abort();
        char *reserva = ZJSON_print_com_reserva(arvore, 1, 5, 3);
        if (reserva == nullptr || std::memcmp(reserva, "     ", 5) != 0) std::abort();
        ZJSON_free(reserva);

        ZJSON *de_novo = ZJSON_parse_string(compacto.c_str());
        if (de_novo == nullptr || imprime(de_novo, 0) != compacto) std::abort();
        ZJSON_destroi(de_novo);

        ZJSON *copia = ZJSON_cria_copia(arvore);
        if (copia == nullptr || imprime(copia, 0) != compacto) std::abort();
        ZJSON_destroi(copia);
    }
    ZJSON_destroi(arvore);
    ZJSON_destroi(outra);
    return 0;
}
