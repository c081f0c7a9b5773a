// Fuzz target: outside text through the entity decoder (every mode, into a dynamic string, in place and cut
// copies) and the folding filter; any text without zeros encodes and decodes back to itself.
#include "pvcharset.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Buffers are n + 9 bytes of 0x5A. The copy must put its zero at saida[n] and leave every byte
// after it as 0x5A.
void confere_copia(const std::vector<char> &saida, int n) {
    if (saida[static_cast<size_t>(n)] != '\0') std::abort();
    for (size_t i = static_cast<size_t>(n) + 1; i < saida.size(); ++i)
        if (saida[i] != '\x5A') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bruto(reinterpret_cast<const char *>(data), size);
    // Cut at the first zero byte, because every function under test reads a zero-terminated text.
    const std::string texto = bruto.c_str();  // up to the first zero

    // Mode 2 is neither named mode, so it must behave as the folding mode 0 while mode 1 keeps
    // ISO-8859-1 codes.
    for (const int modo : {0, 1, 2}) {
        STRDINAM *s = nullptr;
        if (STRDINAM_cria(&s) != 0) return 0;
        if (Z8859_html_decodifica_para_STRDINAM(s, texto.c_str(), modo) != 0) std::abort();
        std::string no_lugar = texto;
        Z8859_html_decodifica_string(&no_lugar[0], modo);
        // Decoding in place and decoding into a dynamic string must agree. The decoded text may
        // never be longer than its source, or in-place writing would run ahead of the reading.
        if (std::strcmp(no_lugar.c_str(), STRDINAM_str(s)) != 0) std::abort();
        if (static_cast<size_t>(STRDINAM_tam(s)) > texto.size()) std::abort();
        STRDINAM_destroi(s);

        for (const int n : {0, 5, 40}) {
            std::vector<char> saida(static_cast<size_t>(n) + 9, '\x5A');
            Z8859_html_copia_decodificando(saida.data(), n, texto.c_str(), modo);
            confere_copia(saida, n);
        }
    }

    // Encoded copies are cut at n. The filtered copy must hold no byte of 128 or above.
    for (const int n : {0, 3, 17}) {
        std::vector<char> saida(static_cast<size_t>(n) + 9, '\x5A');
        Z8859_html_copia_codificando(saida.data(), n, texto.c_str());
        confere_copia(saida, n);
        std::vector<char> filtrada(static_cast<size_t>(n) + 9, '\x5A');
        Z8859_copia_filtrando(filtrada.data(), n, texto.c_str());
        for (const char c : std::string(filtrada.data())) if (static_cast<unsigned char>(c) >= 128) std::abort();
    }

    STRDINAM *codificado = nullptr;
    STRDINAM *volta = nullptr;
    if (STRDINAM_cria(&codificado) == 0 && STRDINAM_cria(&volta) == 0) {
        // Any zero-free text, encoded and then decoded in mode 1, must come back byte for byte.
        if (Z8859_html_codifica_para_STRDINAM(codificado, texto.c_str()) != 0) std::abort();
        if (Z8859_html_decodifica_para_STRDINAM(volta, STRDINAM_str(codificado), 1) != 0) std::abort();
        if (texto != STRDINAM_str(volta)) std::abort();
    }
    STRDINAM_destroi(codificado);
    STRDINAM_destroi(volta);
    return 0;
}
