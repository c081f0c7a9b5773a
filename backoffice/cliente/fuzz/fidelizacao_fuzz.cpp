// The evaluation of the loyalty server's answer on the direct road: the envelope parsed, Body and its result
// found, the result's text parsed as the answer document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fidelizacao.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    const std::string texto(reinterpret_cast<const char *>(dados), tamanho);
    ZXML documento = nullptr;
    const int rc = fidelizacao::avalia(texto.c_str(), &documento);
    // Only a success leaves a document.
    if ((rc == 0) != (documento != nullptr)) __builtin_trap();
    ZXML_descarta(&documento);
    return 0;
}
