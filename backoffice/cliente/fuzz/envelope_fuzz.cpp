// The reply envelope judged as a text, in the caller's handle and in a temporary one, plain and simplified.
#include <cstddef>
#include <cstdint>
#include <string>

#include "retaguarda.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    const std::string texto(reinterpret_cast<const char *>(dados), tamanho);
    int32_t erro = 0;
    char mensagem[8];
    retaguarda::confereResposta(0, nullptr, texto.c_str(), "REGISTRO", &erro, mensagem, sizeof mensagem);
    ZXML handle = nullptr;
    retaguarda::confereRespostaSimplificada(0, &handle, texto.c_str(), "REGISTRO", &erro, mensagem, 1);
    ZXML_descarta(&handle);
    return 0;
}
