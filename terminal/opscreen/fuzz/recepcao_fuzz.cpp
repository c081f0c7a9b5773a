// Fuzz target: arbitrary bytes as the stream a presentation sends, fed to one link's receive state; blocks
// never keep more than 64 bytes, every key is a byte, capabilities stay 16 bytes, and the queues stay within their size.
#include "opscreen_internal.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    pvopscreen::Recepcao r{};
    uint8_t capacidades[pvopscreen::kCapacidades + 8];
    std::memset(capacidades, 0xA5, sizeof capacidades);
    auto &caps = *reinterpret_cast<uint8_t(*)[pvopscreen::kCapacidades]>(capacidades);
    for (size_t i = 0; i < n; ++i) {
        int tecla = -1;
        if (pvopscreen::recebe_byte(r, dados[i], caps, &tecla) && (tecla < 0 || tecla > 255)) std::abort();
        if (r.estado == 3 && r.recebidos > r.esperado) std::abort();
    }
    for (size_t i = pvopscreen::kCapacidades; i < sizeof capacidades; ++i) {
        if (capacidades[i] != 0xA5) std::abort();
    }
    KIGZSELEC s;
    int selecoes = 0;
    while (KIGZSELEC_veio(&s) != 0) ++selecoes;
    unsigned short c;
    int comandos = 0;
    while (KIGZ_veio_comando(&c) != 0) ++comandos;
    if (selecoes > 4 || comandos > 4) std::abort();
    return 0;
}
