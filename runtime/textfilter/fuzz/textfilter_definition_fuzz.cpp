// Fuzz target: a definition text (first line of the input) applied to a line and a second line (the rest, split
// at the first zero byte) in a buffer of a size the input chooses, checking that nothing is written past it.
#include "pvtextfilter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string entrada(reinterpret_cast<const char *>(data), size);
    const size_t quebra = entrada.find('\n');
    const std::string definicao = entrada.substr(0, quebra);
    std::string resto = quebra == std::string::npos ? std::string() : entrada.substr(quebra + 1);
    const size_t tamanho_buffer = resto.empty() ? 1 : static_cast<uint8_t>(resto[0]) % 96 + 1;
    if (!resto.empty()) resto.erase(0, 1);
    const size_t zero = resto.find('\0');
    const std::string linha = resto.substr(0, zero);
    const std::string linha2 = zero == std::string::npos ? std::string() : resto.substr(zero + 1);

    FILTXT4 filtro;
    const int ok = FILTXT4_pegou_definicao(&filtro, definicao.c_str());
    if (ok != 0 && ok != 1) std::abort();

    // An exact-size heap buffer lets the address sanitizer catch any write past the given size.
    char *buf = static_cast<char *>(std::malloc(tamanho_buffer));
    const size_t n = std::min(linha.size(), tamanho_buffer - 1);
    std::memcpy(buf, linha.data(), n);
    buf[n] = '\0';
    FILTXT4_processa(&filtro, buf, nullptr, static_cast<int>(tamanho_buffer), linha2.c_str());
    if (strnlen(buf, tamanho_buffer) == tamanho_buffer) std::abort();
    FILTXT4_destroi(&filtro);
    std::free(buf);
    return 0;
}
