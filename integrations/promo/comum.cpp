// The item-list search and the word wrap.
#include "comum.h"

#include <unistd.h>

namespace pvpromo {
namespace {

enum class Leitura { ok, falhou };

Leitura le_registro(int fd, int64_t i, uint64_t *codigo) {
    uint8_t b[8];
    if (pread(fd, b, sizeof b, static_cast<off_t>(i) * 8) != static_cast<ssize_t>(sizeof b)) return Leitura::falhou;
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = v << 8 | b[k];
    *codigo = v;
    return Leitura::ok;
}

}  // namespace

// The bisection stops when the middle falls on its low end: the first and last records were compared before it
// starts, so the code always lies strictly between its two ends.
bool lista_contem(int fd, int64_t registros, uint64_t codigo, bool com_marcador) {
    if (fd < 0 || registros < 1) return false;
    uint64_t r = 0;
    if (le_registro(fd, 0, &r) != Leitura::ok) return false;
    if (com_marcador && r == kTodosOsItens) return true;
    if (codigo == r) return true;
    if (codigo < r) return false;
    if (le_registro(fd, registros - 1, &r) != Leitura::ok) return false;
    if (codigo == r) return true;
    if (codigo > r) return false;
    int64_t baixo = 0, alto = registros - 1;
    for (;;) {
        if (alto == baixo) return false;
        const int64_t meio = baixo + (alto - baixo) / 2;
        if (meio == baixo) return false;
        if (le_registro(fd, meio, &r) != Leitura::ok) return false;
        if (codigo == r) return true;
        if (codigo < r) {
            alto = meio;
        } else {
            baixo = meio;
        }
    }
}

int32_t quebra_linhas(char *texto, int32_t largura) {
    if (texto == nullptr) return 0;
    int32_t linhas = 0;
    int64_t inicio = 0, i = 0;
    while (texto[i] != '\0') {
        if (texto[i] == '\n') {
            ++linhas;
            inicio = ++i;
            continue;
        }
        if (i - inicio >= largura) {
            int64_t j = i - 1;
            while (j > inicio && texto[j] != ' ') --j;
            if (j > inicio) {
                texto[j] = '\n';
                ++linhas;
                i = inicio = j + 1;
                continue;
            }
            // No blank to break at: the word stays whole and the next line starts here.
            ++linhas;
            inicio = i;
        }
        ++i;
    }
    if (i > inicio) ++linhas;
    return linhas;
}

}  // namespace pvpromo
