// The manual-control receipt over outside bytes, a byte at a time as the poll reads them.
#include "regras.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    pvalert::LeitorControle leitor;
    int soma = 0;
    for (size_t i = 0; i < n; ++i) {
        if (leitor.poe(dados[i])) {
            soma += leitor.comando() + leitor.pdv();
            leitor.limpa();
        }
    }
    return soma < 0 ? 1 : 0;
}
