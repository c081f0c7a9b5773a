// Reader bytes into lines, and each line's EPC decoded: whatever comes, the GTIN is 13 digits and the serial
// decimal.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rfid_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    rfid::Montador m;
    for (size_t i = 0; i < tamanho; ++i) {
        if (!m.poe(dados[i])) continue;
        const std::string_view linha = m.texto();
        if (linha.size() > rfid::kTamEpc) std::abort();
        rfid::Mercadoria merc;
        if (!rfid::decodifica(linha, &merc)) continue;
        if (std::strlen(merc.gtin) != 13) std::abort();
        for (const char *p = merc.gtin; *p; ++p) {
            if (!std::isdigit(static_cast<unsigned char>(*p))) std::abort();
        }
        if (merc.serie_numero >= (uint64_t{1} << 38)) std::abort();
        if (std::strtoull(merc.serie, nullptr, 10) != merc.serie_numero) std::abort();
    }
    return 0;
}
