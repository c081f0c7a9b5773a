// Fuzz target: the security library's direct PIN answer read into an area of exactly the caller's capacity
// plus one, and any text escaped for the buffer trace into its fixed area.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "textos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    const int capacidade = static_cast<int>(data[0] % 64) - 2;
    char area[tefsitef::kTamRespostaDireta + 1] = {};
    std::memcpy(area, data + 1, size - 1 < tefsitef::kTamRespostaDireta ? size - 1 : tefsitef::kTamRespostaDireta);
    std::vector<char> saida(static_cast<size_t>(capacidade > 0 ? capacidade : 0) + 1);
    int tamanho = 0;
    const int r = tefsitef::le_resposta_direta(area, capacidade, saida.data(), &tamanho);
    if (r == 0 && (tamanho > capacidade || saida[static_cast<size_t>(tamanho)] != '\0')) std::abort();

    const std::string texto(reinterpret_cast<const char *>(data + 1), size - 1);
    char escapado[tefsitef::kTamEscapado];
    tefsitef::escapa(texto.c_str(), static_cast<int>(data[0]) * 2 - 128, escapado);
    if (std::strlen(escapado) >= sizeof escapado) std::abort();
    return 0;
}
