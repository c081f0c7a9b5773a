// The socket transport's answer reader (heads, status, length, chunks, body) fed with any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/fonte_de_texto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    soap::soquete::FonteDeTexto fonte(dados, n);
    std::string corpo;
    soap::soquete::leResposta(fonte, {"", 0, 5}, corpo);
    return 0;
}
