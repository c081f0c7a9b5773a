// Fuzz target: arbitrary text decoded as a token under a fixed key; a token that decodes gives a text that
// fits the output, and encoding that text again decodes to the same.
#include "pvfilesign.h"

#include "fuzz_assinatura.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    pvfuzz::entra_na_pasta();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const uint8_t chave[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const std::string token(reinterpret_cast<const char *>(data), size);
    char texto[80];
    const int tamanho = size > 0 ? 1 + data[0] % 80 : 80;
    if (ZCRIP64_001(texto, tamanho, token.c_str(), 1, chave) != 0) return 0;
    if (std::strlen(texto) >= static_cast<size_t>(tamanho)) std::abort();
    char de_novo[120];
    if (ZCRIP64_000(de_novo, sizeof de_novo, 1, texto, chave) != 0) std::abort();
    char volta[80];
    if (ZCRIP64_001(volta, sizeof volta, de_novo, 1, chave) != 0 || std::strcmp(volta, texto) != 0) std::abort();
    return 0;
}
