// Fuzz target: arbitrary bytes as a serial keyboard sends them, through the serial layer's byte hook as the
// layer's keyboard ids, key lock types and serial card readers take them. Keys land in the keyboard buffer as
// keystrokes; the card buffer's count stays within its capacity.
#include <cstdlib>

#include "pvkeyboard.h"
#include "pvperiph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < 3) return 0;
    BIOSTEC_habilitado = 0;
    const int id = dados[0] % 4;
    ECF9CHAV_tipo = dados[1] % 3;
    // Readers whose on and off commands go to a port that is not open: nothing waits.
    static const unsigned kTipos[] = {0, 1, 2, 4, 5, 6, 7, 10};
    ECF9MAG_tipo = kTipos[dados[2] % 8];
    ECF9MAG_porta = 6;
    static uint8_t cartao[2 + 40 + 8];
    const int capacidade = 10 + dados[2] % 30;
    for (size_t i = 2 + capacidade; i < sizeof cartao; ++i) cartao[i] = 0xA5;
    MAGbuff(cartao, capacidade);
    for (size_t i = 3; i < n; ++i) {
        SERIPC_trata_byte_recebido(id, dados[i]);
        if (cartao[1] > capacidade) std::abort();
        for (int t; (t = BIOSTEC_so_func00()) != BIOSTEC_SEM_TECLA;) {
            if (t < 0 || t > 0xFFFF) std::abort();
        }
    }
    for (size_t i = 2 + capacidade; i < sizeof cartao; ++i) {
        if (cartao[i] != 0xA5) std::abort();
    }
    const int s = MAGleit();
    if (s != 0 && s != 1 && s != 7 && s != 17) std::abort();
    MAGreset();
    return 0;
}
