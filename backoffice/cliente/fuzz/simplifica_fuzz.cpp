// The entity simplification over any text: it only shortens the text, in place, and writes no byte that an
// ISO 8859-1 XML text cannot hold (a control, a zero) in place of a reference: every such byte was there before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "retaguarda.h"

namespace {

size_t proibidos(const char *texto) {
    size_t n = 0;
    for (const char *p = texto; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    std::vector<char> texto(dados, dados + tamanho);
    texto.push_back('\0');
    const size_t antes = std::strlen(texto.data());
    const size_t proibidosAntes = proibidos(texto.data());
    const char *simplificado = retaguarda::simplificaEntidades(texto.data());
    if (std::strlen(simplificado) > antes || proibidos(simplificado) > proibidosAntes) std::abort();
    return 0;
}
