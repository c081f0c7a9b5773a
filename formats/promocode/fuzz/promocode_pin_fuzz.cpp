// Fuzz target: arbitrary text read as a typed PIN, with and without the length letter; a PIN that reads
// gives 19 digits whose own PIN reads back to them.
#include "pvpromocode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const char chave[] = "17279655951921914625";
    const std::string pin(reinterpret_cast<const char *>(data), size);
    for (int flags = 0; flags <= 1; ++flags) {
        char numero[PINCZ_TAM_NUMERO];
        std::memset(numero, 'x', sizeof numero);
        if (PINCZ_EXTR_extrai(numero, pin.c_str(), 0, chave, flags) != PINCZ_OK) continue;
        if (std::strlen(numero) != 19) std::abort();
        char volta[PINCZ_TAM_PIN];
        if (PINCZ_EXTR_gera(volta, numero, chave, flags) != PINCZ_OK) std::abort();
        const std::string de_novo = std::string("--") + volta;
        char relido[PINCZ_TAM_NUMERO];
        if (PINCZ_EXTR_extrai(relido, de_novo.c_str(), 0, chave, flags) != PINCZ_OK) std::abort();
        if (std::strcmp(relido, numero) != 0) std::abort();
    }
    return 0;
}
