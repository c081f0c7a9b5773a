// Hands arbitrary texts and packed decimals to every field code of a record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pvrecfields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string texto(reinterpret_cast<const char *>(data), size);
    // A packed decimal whose header claims as many digits as its bytes hold.
    std::vector<unsigned char> decimal(6 + size);
    std::memcpy(decimal.data() + 6, data, size);
    // Byte 4 of the header is the digit count, two digits per input byte, capped at 255 because it
    // is a single byte.
    decimal[4] = static_cast<unsigned char>(size * 2 > 255 ? 255 : size * 2);
    // Byte 5 is the count of digits after the point, taken from the first input byte so it stays
    // within 0 to 7.
    decimal[5] = size > 0 ? data[0] % 8 : 0;

    unsigned char registro[256];
    // One descriptor per conversion code, with several parameter choices for the bit, letter, date
    // and code fields; every offset lies inside the 256-byte record.
    static const DELPHCAMPO kCampos[] = {
        {0, 0, 8, 2},    {0, 8, 21, 3},   {1, 40, 20, 0},  {2, 70, 10, 0},  {3, 80, 12, 0},
        {4, 100, 4, 0x0F}, {5, 104, 2, 0x0FF0}, {6, 106, 6, 0}, {7, 112, 2, 0x2A000C}, {8, 114, 4, 0x0305},
        {9, 118, 1, 5},  {10, 118, 1, 5}, {11, 118, 1, 6}, {12, 118, 1, 6}, {13, 120, 6, 0},
        {14, 126, 16, 0}, {20, 142, 2, 0}, {21, 144, 3, 0}, {22, 147, 4, 0}, {23, 151, 2, 0},
        {24, 153, 3, 0}, {25, 156, 2, 0}, {26, 158, 3, 0}, {27, 161, 3, 0}, {27, 164, 3, 1},
        {28, 167, 4, 0}, {40, 176, 15, 20}, {40, 191, 30, 40},
    };
    // Same layout the converter reads: an 8-byte header, then the datum at byte 8.
    struct {
        uint8_t cabecalho[8];
        const void *dado;
    } valor = {{}, texto.c_str()};
    struct {
        uint8_t cabecalho[8];
        const void *dado;
    } empacotado = {{}, decimal.data()};
    for (const DELPHCAMPO &c : kCampos) {
        std::memset(registro, 0, sizeof registro);
        // The same input is handed over as direct text (kind 90), as a text value (kinds 0 and 4)
        // and as a packed decimal (kind 5), so each code meets every reader.
        CNVDELPH_converte_um(&c, texto.c_str(), 90, registro, sizeof registro);
        CNVDELPH_converte_um(&c, &valor, 0, registro, sizeof registro);
        CNVDELPH_converte_um(&c, &valor, 4, registro, sizeof registro);
        CNVDELPH_converte_um(&c, &empacotado, 5, registro, sizeof registro);
    }
    return 0;
}
