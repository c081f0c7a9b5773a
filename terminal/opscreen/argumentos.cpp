// The layer's text files: the line reader they share, the argument-file reader and the argument key compare.
#include "opscreen_internal.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace pvopscreen {

// Fills linha without the newline and returns true only when a newline ends the line. It returns
// false at end of file, at byte 26, or when the text would pass tamanho-1 characters; in each of
// these cases the partial text gets no terminator. A last line with no newline is therefore never
// returned, and a '\r' before the newline stays in the text.
bool le_linha(std::FILE *arquivo, char *linha, int tamanho) {
    int n = 0;
    for (;;) {
        const int c = std::fgetc(arquivo);
        if (c == EOF || c == 26) return false;
        if (c == '\n') {
            linha[n] = '\0';
            return true;
        }
        if (n >= tamanho - 1) return false;
        linha[n++] = static_cast<char>(c);
    }
}

}  // namespace pvopscreen

extern "C" {

// Only argumento is upper-cased, so chave must already be upper case: "tempo=5" against "TEMPO="
// returns a pointer to "5". It returns nullptr for a null input, a shorter argumento or any
// mismatch.
const char *ZIG_compara_argumento(const char *argumento, const char *chave) {
    if (argumento == nullptr || chave == nullptr) return nullptr;
    size_t i = 0;
    for (; chave[i] != '\0'; ++i) {
        if (argumento[i] == '\0' || std::toupper(static_cast<unsigned char>(argumento[i])) != chave[i]) return nullptr;
    }
    return argumento + i;
}

// Splits each line at blanks and passes each word to tratador, NUL-terminated in place. Returns 0
// for a null path or a file that fails to open, otherwise fclose's result. A line of 2048 bytes or
// more stops the reading, along with every line after it.
int ZIG_le_arq_de_argumentos(const char *caminho, int (*tratador)(const char *palavra)) {
    if (caminho == nullptr) return 0;
    std::FILE *f = std::fopen(caminho, "r");
    if (f == nullptr) return 0;
    constexpr int kLinha = 2048;
    char *linha = static_cast<char *>(std::malloc(kLinha));
    while (linha != nullptr && pvopscreen::le_linha(f, linha, kLinha)) {
        char *p = linha;
        for (;;) {
            while (pvopscreen::branco(static_cast<unsigned char>(*p))) ++p;
            if (*p == '\0') break;
            char *fim = p;
            while (*fim != '\0' && !pvopscreen::branco(static_cast<unsigned char>(*fim))) ++fim;
            // Tested before the terminator is written, because writing it hides whether the line
            // went on.
            const bool ultima = *fim == '\0';
            *fim = '\0';
            if (tratador != nullptr) tratador(p);
            if (ultima) break;
            p = fim + 1;
        }
    }
    std::free(linha);
    return std::fclose(f);
}

}  // extern "C"
