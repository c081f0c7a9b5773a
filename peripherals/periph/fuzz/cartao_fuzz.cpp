// Fuzz target: arbitrary key characters offered to the card reader of each keyboard-borne type, with a buffer of
// any capacity: the count never passes the capacity, nothing is written past it, and the status is one of the
// reader's.
#include <cstdlib>

#include "pvperiph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < 2) return 0;
    static const unsigned kTipos[] = {0, 1, 4, 5, 7, 10};
    ECF9MAG_tipo = kTipos[dados[0] % 6];
    const int capacidade = 10 + dados[1] % 250;
    static uint8_t cartao[2 + 260 + 8];
    for (size_t i = 2 + static_cast<size_t>(capacidade); i < sizeof cartao; ++i) cartao[i] = 0xA5;
    MAGbuff(cartao, capacidade);
    for (size_t i = 2; i < n; ++i) {
        const int r = ECF9_tratou_magnetico(dados[i]);
        if (r != 0 && r != 1) std::abort();
        if (cartao[1] > capacidade) std::abort();
        if (ECF9MAG_em_andamento() != 0 && MAGleit() != 0) std::abort();
    }
    for (size_t i = 2 + static_cast<size_t>(capacidade); i < sizeof cartao; ++i) {
        if (cartao[i] != 0xA5) std::abort();
    }
    const int s = MAGleit();
    if (s != 0 && s != 1 && s != 7 && s != 17) std::abort();
    if (s != cartao[0]) std::abort();
    return 0;
}
