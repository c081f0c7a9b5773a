// The small text routines the Perto commands are built with, and the millisecond busy wait.
#include <cstring>

#include "pvcheque.h"
#include "pvclock.h"

extern "C" {

// Null cursor: nullptr, nothing written. A negative width acts as 0. The caller must provide at
// least the width plus 1 byte. Right-aligned, the fill comes first and then the text's last k
// characters.
char *IMPCHEQUE_insere_campo(char **cursor, const char *texto, int flags, int largura, int grupo) {
    if (cursor == nullptr || *cursor == nullptr) return nullptr;
    char *p = *cursor;
    const char enchimento = (flags & IMPCHEQUE_ZEROS) != 0 ? '0' : ' ';
    const size_t l = largura > 0 ? static_cast<size_t>(largura) : 0;
    if (texto != nullptr) {
        const size_t n = std::strlen(texto);
        if ((flags & IMPCHEQUE_DIREITA) != 0) {
            const size_t k = n < l ? n : l;
            for (size_t i = k; i < l; ++i) *p++ = enchimento;
            std::memcpy(p, texto + (n - k), k);
            p += k;
        } else {
            const size_t k = n < l ? n : l;
            std::memcpy(p, texto, k);
            p += k;
            const bool agrupa = grupo > 0 && (flags & IMPCHEQUE_COMPLETO) == 0;
            // Grouping with group 4 and width 10: "abc" writes a fill at position 3 and breaks at
            // 4, giving "abc ".
            for (size_t pos = k; pos < l; ++pos) {
                if (agrupa && pos % static_cast<size_t>(grupo) == 0) break;
                *p++ = enchimento;
            }
        }
    } else if ((flags & IMPCHEQUE_COMPLETO) != 0) {
        for (size_t i = 0; i < l; ++i) *p++ = enchimento;
    }
    *p = '\0';
    *cursor = p;
    return p;
}

// Blanks only: the text becomes empty and its start is returned.
char *IMPCHEQUE_tira_brancos_do_final(char *texto) {
    if (texto == nullptr) return nullptr;
    char *fim = texto + std::strlen(texto);
    while (fim > texto && fim[-1] == ' ') --fim;
    *fim = '\0';
    return fim;
}

char *IMPCHEQUE_copia_dado(char *saida, const char *dados, int n) {
    if (saida == nullptr) return nullptr;
    // With a null source or n of 0 or less, only the NUL is written; saida needs n + 1 bytes.
    const size_t k = n > 0 && dados != nullptr ? static_cast<size_t>(n) : 0;
    if (k > 0) std::memcpy(saida, dados, k);
    saida[k] = '\0';
    return saida + k;
}

// Spins on the timer without yielding the processor; n of 0 or less returns at once.
void IMPCHEQUE_espera_em_milisegundos(int n) {
    if (n <= 0) return;
    BIOSRTC_1MSTIMER t;
    BIOSRTC_1mstimer_inicia(&t, n);
    while (BIOSRTC_1mstimer_estourou(&t) == 0) {
    }
}

}  // extern "C"
