// Fuzz target: arbitrary keys offered to a keyboard-wedge scanner of each channel, with any prefix and terminator:
// codes stay terminated within 64 bytes and the results are those of the scanner.
#include <cstdlib>
#include <cstring>

#include "barcode_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < 3) return 0;
    static const int kCanais[] = {13, 15, 16};
    pvbarcode::Leitor l{};
    l.canal = kCanais[dados[0] % 3];
    l.cfg[CODBAR_CFG_A] = dados[1];
    l.cfg[CODBAR_CFG_B] = dados[2];
    pvbarcode::reinicia(l);
    for (size_t i = 3; i < n; ++i) {
        pvbarcode::cunha(l, dados[i]);
        if (l.tam_codigo >= CODBAR_TAM_CODIGO) std::abort();
        if (std::memchr(l.codigo, 0, sizeof l.codigo) == nullptr) std::abort();
        if (l.resultado < 0 || l.resultado > 2) std::abort();
        for (const pvbarcode::Cunha &c : l.cunhas) {
            if (c.estado < 0 || c.estado > 1) std::abort();
        }
        if (l.resultado != 0 && (dados[i] & 1) != 0) pvbarcode::reinicia(l);
    }
    return 0;
}
