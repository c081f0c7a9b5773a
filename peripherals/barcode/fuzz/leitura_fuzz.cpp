// Fuzz target: a configuration record and arbitrary bytes from a serial scanner, through its parser: the code
// and the frame stay terminated inside their buffers and the result is one of the three.
#include <cstdlib>
#include <cstring>

#include "barcode_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < CODBAR_TAM_CFG) return 0;
    pvbarcode::Leitor l{};
    std::memcpy(l.cfg, dados, CODBAR_TAM_CFG);
    pvbarcode::reinicia(l);
    for (size_t i = CODBAR_TAM_CFG; i < n; ++i) {
        pvbarcode::analisa(l, dados[i]);
        if (l.tam_codigo >= CODBAR_TAM_CODIGO || l.tam_quadro >= pvbarcode::kTamQuadro) std::abort();
        if (std::memchr(l.codigo, 0, sizeof l.codigo) == nullptr) std::abort();
        if (std::memchr(l.quadro, 0, sizeof l.quadro) == nullptr) std::abort();
        if (l.resultado < 0 || l.resultado > 2 || l.estado < 0 || l.estado > 8) std::abort();
        if (l.resultado != 0) pvbarcode::reinicia(l);
    }
    return 0;
}
