// Fuzz target: arbitrary bytes decrypted as stored data, with the key and IV taken from the input; a
// decryption either fails with no length or yields at most the input's bytes, and what it yields encrypts
// back to the same bytes.
#include "pvaes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 32 || size > 4096) return 0;
    const uint8_t *chave = data;
    const uint8_t *iv = data + 16;
    const uint8_t *cifrado = data + 32;
    const int n = static_cast<int>(size - 32);

    std::vector<uint8_t> claro(static_cast<size_t>(n) + 1);
    int tamanho = n;
    if (ZCRIPAAA_009(claro.data(), cifrado, &tamanho, chave, iv) != 0) {
        if (tamanho != 0) std::abort();
        return 0;
    }
    if (tamanho < 0 || tamanho >= n || n % 16 != 0) std::abort();

    std::vector<uint8_t> volta(static_cast<size_t>(ZCRIPAAA_010(tamanho)));
    int m = tamanho;
    if (ZCRIPAAA_008(volta.data(), claro.data(), &m, chave, iv) != 0 || m != n) std::abort();
    if (std::memcmp(volta.data(), cifrado, static_cast<size_t>(n)) != 0) std::abort();
    return 0;
}
