// Fuzz target: arbitrary text and prefix through the binary text reader; whatever it accepts must write
// back within the declared size and read back to the same bytes.
#include "pvbincode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const int tamanho = data[0] % 42;  // 0 and 41 must be refused
    const size_t tam_prefixo = data[1] % 4;
    if (size - 2 < tam_prefixo) return 0;
    const std::string prefixo(reinterpret_cast<const char *>(data + 2), tam_prefixo);
    const std::string texto(reinterpret_cast<const char *>(data + 2 + tam_prefixo), size - 2 - tam_prefixo);
    const char *pre = (data[1] & 4) != 0 ? nullptr : prefixo.c_str();

    uint8_t lido[CODIFBIN_MAX_BYTES + 1];
    std::memset(lido, 0xA5, sizeof lido);
    const int r = CODIFBIN_extraiu(lido, tamanho, texto.c_str(), pre);
    if (r != 0 && r != 1) std::abort();
    if (r == 0) return 0;
    if (tamanho < 1 || tamanho > CODIFBIN_MAX_BYTES || lido[tamanho] != 0xA5) std::abort();

    const size_t tam = pre != nullptr ? std::strlen(pre) : 2;
    std::string out(CODIFBIN_TAM_TEXTO_PREFIXO(tam) + 8, '\x5A');
    CODIFBIN_codifica(&out[0], lido, tamanho, pre);
    const size_t escrito = std::strlen(out.c_str());
    if (escrito + 1 > CODIFBIN_TAM_TEXTO_PREFIXO(tam)) std::abort();
    uint8_t de_novo[CODIFBIN_MAX_BYTES];
    if (CODIFBIN_extraiu(de_novo, tamanho, out.c_str(), pre) != 1) std::abort();
    if (std::memcmp(de_novo, lido, static_cast<size_t>(tamanho)) != 0) std::abort();
    return 0;
}
