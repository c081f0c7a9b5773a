// Fuzz target: arbitrary text through the decoder with outputs of several sizes, and the input bytes coded
// and decoded back with several line lengths.
#include "pvbase64.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string texto(reinterpret_cast<const char *>(data), size);

    // Decoding never writes past the size given, and a full decode fits in 3/4 of the text.
    for (const int tamanho : {1, 3, 16, static_cast<int>(size) + 3}) {
        std::vector<char> saida(static_cast<size_t>(tamanho) + 8, '\x5A');
        int n = -1;
        const int rc = ZBASE64_decodifica(saida.data(), tamanho, &n, texto.c_str());
        for (size_t i = static_cast<size_t>(tamanho); i < saida.size(); ++i)
            if (saida[i] != '\x5A') std::abort();
        if (rc == 0 && (n < 0 || n > tamanho || static_cast<size_t>(n) > (size / 4 + 1) * 3)) std::abort();
    }

    const int n = static_cast<int>(size);
    for (const int largura : {0, 1, 76}) {
        const size_t cabe = static_cast<size_t>((n + 2) / 3) * 5 + 2;
        std::vector<char> codificado(cabe + 8, '\x5A');
        if (ZBASE64_codifica(codificado.data(), static_cast<int>(cabe), data, n, largura) != 0) std::abort();
        if (std::memchr(codificado.data(), '\0', cabe) == nullptr) std::abort();
        std::vector<char> volta(size + 1);
        int m = -1;
        if (ZBASE64_decodifica(volta.data(), static_cast<int>(size) + 1, &m, codificado.data()) != 0) std::abort();
        if (m != n || std::memcmp(volta.data(), data, size) != 0) std::abort();
    }
    return 0;
}
