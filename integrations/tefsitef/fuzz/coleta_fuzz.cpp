// Fuzz target: a collection answer split into fields (the first byte chooses the most fields asked), and the
// fields of a collection built into its input text: nothing is written past a slot or the input area.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "textos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const int max = static_cast<int>(data[0] % 12) - 2;
    const std::string resposta(reinterpret_cast<const char *>(data + 1), size - 1);
    std::vector<ZCLISTF_campo_extraido> slots(max > 0 ? static_cast<size_t>(max) : 1);
    const int n = tefsitef::extrai_campos(resposta.c_str(), slots.data(), max);
    if (n < 0 || n > (max > 0 ? max : 0)) std::abort();
    for (int i = 0; i < n; ++i)
        if (strnlen(slots[static_cast<size_t>(i)], sizeof slots[0]) > 12) std::abort();

    // The same bytes as collection fields: as many whole records as they hold, the count from the first byte.
    std::vector<ZCLISTF_campo_coleta> campos((size - 1) / sizeof(ZCLISTF_campo_coleta) + 1);
    std::memcpy(campos.data(), data + 1, size - 1);
    const int quantos = static_cast<int>(data[0]) - 128;
    const int usados = static_cast<int>((size - 1) / sizeof(ZCLISTF_campo_coleta));
    char entrada[tefsitef::kTamEntradaColeta];
    const size_t t = tefsitef::monta_entrada_coleta(quantos < usados ? quantos : usados, campos.data(), data[0] & 1,
                                                    entrada);
    if (t >= sizeof entrada || std::strlen(entrada) != t) std::abort();
    return 0;
}
