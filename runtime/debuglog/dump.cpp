// The debug log's dumps: a count line, then 32 bytes a line in hexadecimal and as characters.
#include "pvdebuglog.h"
#include "debuglog_internal.h"

#include <cstdint>
#include <cstdio>
#include <new>

namespace {

constexpr int kBytesPorLinha = 32;
constexpr int kGrupo = 8;
// Two digits a byte and a "-" after each group: what a full line's digits take.
constexpr size_t kLarguraHex = kBytesPorLinha * 2 + kBytesPorLinha / kGrupo;

// Numbers are printed only when the dump takes more than one line, and their width follows the
// line count so the colons line up: with 10 lines the format is "%2d: ", giving " 1: " up to "10:
// ".
const char *formato_do_numero(int linhas) {
    if (linhas >= 100) return "%3d: ";
    if (linhas >= 10) return "%2d: ";
    return "%d: ";
}

// Padding to kLarguraHex happens only when alinha is set, so a short last line keeps its character
// column under the full lines above it: 8 bytes make 16 digits and one "-", 17 columns, padded
// with 51 blanks to 68.
void linha_do_dump(std::string &out, const char *numero, const uint8_t *bytes, int n, bool alinha) {
    static const char kDigitos[] = "0123456789ABCDEF";
    std::string hex;
    std::string caracteres;
    for (int i = 0; i < n; ++i) {
        hex += kDigitos[bytes[i] >> 4];
        hex += kDigitos[bytes[i] & 0x0F];
        if ((i + 1) % kGrupo == 0) hex += '-';
        // Only printable ASCII (32 to 126) shows as itself; 0, 127, 0xFF and every other byte show
        // as '.'.
        caracteres += bytes[i] >= 32 && bytes[i] <= 126 ? static_cast<char>(bytes[i]) : '.';
    }
    if (alinha && hex.size() < kLarguraHex) hex.append(kLarguraHex - hex.size(), ' ');
    out += numero;
    out += hex;
    out += "  ";
    out += caracteres;
    out += '\n';
}

}  // namespace

int ZDEPULOG_dump(const char *tag, int numero, int flags, const char *texto, const void *dados, int tamanho) {
    try {
        std::string out;
        pvdepulog::cabecalho(out, tag, numero, flags);
        if (texto != nullptr) {
            out += texto;
            out += "  ";
        }
        if (dados == nullptr) {
            // With null data tamanho is ignored and no count line is written.
            out += "Ponteiro = NULL!\n";
            return pvdepulog::grava(out) ? 1 : 0;
        }
        // The line count rounds up: 40 bytes give 39 / 32 + 1 = 2 lines, 32 give 1 and 289 give
        // 10. A size of zero or less gives 0 lines, so only the count line is written.
        const int linhas = tamanho > 0 ? (tamanho - 1) / kBytesPorLinha + 1 : 0;
        char cabeca[80];
        std::snprintf(cabeca, sizeof cabeca, "0x%lx, %d bytes, %d linha(s):\n",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(dados)), tamanho, linhas);
        out += cabeca;
        const uint8_t *bytes = static_cast<const uint8_t *>(dados);
        for (int l = 0; l < linhas; ++l) {
            char prefixo[16] = "";
            if (linhas > 1) std::snprintf(prefixo, sizeof prefixo, formato_do_numero(linhas), l + 1);
            const int inicio = l * kBytesPorLinha;
            const int n = tamanho - inicio < kBytesPorLinha ? tamanho - inicio : kBytesPorLinha;
            linha_do_dump(out, prefixo, bytes + inicio, n, linhas > 1);
        }
        return pvdepulog::grava(out) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}
