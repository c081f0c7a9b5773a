// The entity simplification over any text: it only shortens the text, in place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "retaguarda.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    std::vector<char> texto(dados, dados + tamanho);
    texto.push_back('\0');
    const size_t antes = std::strlen(texto.data());
    if (std::strlen(retaguarda::simplificaEntidades(texto.data())) > antes) std::abort();
    return 0;
}
