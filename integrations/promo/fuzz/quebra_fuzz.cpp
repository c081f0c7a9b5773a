// Fuzz target: the word wrap over any text and width (the first two bytes, signed). Only blanks may become
// newlines, the text keeps its length, and every line ended by a newline is counted.
#include "comum.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const int32_t largura = static_cast<int16_t>(data[0] | data[1] << 8);
    const std::string antes(reinterpret_cast<const char *>(data + 2), size - 2);
    std::string texto = antes.substr(0, antes.find('\0'));
    const std::string original = texto;
    const int32_t linhas = pvpromo::quebra_linhas(&texto[0], largura);
    if (texto.size() != original.size() || linhas < 0) std::abort();
    for (size_t i = 0; i < texto.size(); ++i)
        if (texto[i] != original[i] && !(original[i] == ' ' && texto[i] == '\n')) std::abort();
    if (linhas < std::count(texto.begin(), texto.end(), '\n')) std::abort();
    if (!texto.empty() && linhas == 0) std::abort();
    return 0;
}
