// Fuzz target: arbitrary bytes read as a stored framed secret under a fixed key; an accepted frame yields at
// most the input's bytes, and framing that secret again reads back the same.
#include "pvpasswd.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const uint8_t chave[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    if (size > 4096) return 0;
    const int tamanho = static_cast<int>(size);
    std::vector<uint8_t> segredo(size + 1);
    int n = -1;
    if (ZSNH_006(data, tamanho, segredo.data(), &n, chave) != 1) return 0;
    if (n < 0 || n + 4 > tamanho) std::abort();

    std::vector<uint8_t> quadro(static_cast<size_t>(ZSNH_007(n)));
    if (ZSNH_005(segredo.data(), n, quadro.data(), chave) != 1) std::abort();
    std::vector<uint8_t> volta(quadro.size());
    int m = -1;
    if (ZSNH_006(quadro.data(), static_cast<int>(quadro.size()), volta.data(), &m, chave) != 1 || m != n) std::abort();
    if (std::memcmp(volta.data(), segredo.data(), static_cast<size_t>(n)) != 0) std::abort();
    return 0;
}
