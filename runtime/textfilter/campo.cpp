// The field of a filter: storing its text, comparing it with a line and writing it into a line.
#include "pvtextfilter.h"
#include "textfilter_internal.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

using pvfiltxt::comprimento;

namespace {

bool eh_fim_de_linha(char c) { return c == '\n' || c == '\r'; }

unsigned char caracter(char c, bool sem_caso) {
    const unsigned char u = static_cast<unsigned char>(c);
    return sem_caso ? static_cast<unsigned char>(std::toupper(u)) : u;
}

}  // namespace

void FILTXTCPO_cria(FILTXTCPO *campo) {
    if (campo == nullptr) return;
    campo->coluna = 0;
    campo->tamanho = 0;
    campo->texto = nullptr;
}

void FILTXTCPO_destroi(FILTXTCPO *campo) { FILTXTCPO_libera_memoria(campo); }

void FILTXTCPO_libera_memoria(FILTXTCPO *campo) {
    if (campo == nullptr) return;
    std::free(campo->texto);
    FILTXTCPO_cria(campo);
}

int FILTXTCPO_armazena(FILTXTCPO *campo, int coluna, const char *texto, int tamanho) {
    if (campo == nullptr) return 0;
    FILTXTCPO_libera_memoria(campo);
    if (texto == nullptr || coluna < 0) return 0;
    // Never read past the text's own end, whatever length the caller claims.
    const size_t n = tamanho > 0 ? strnlen(texto, static_cast<size_t>(tamanho)) : std::strlen(texto);
    if (n == 0 || n > INT32_MAX) return 0;
    char *copia = static_cast<char *>(std::malloc(n + 1));
    if (copia == nullptr) return 0;
    std::memcpy(copia, texto, n);
    copia[n] = '\0';
    campo->coluna = coluna;
    campo->tamanho = static_cast<int32_t>(n);
    campo->texto = copia;
    return 1;
}

int FILTXTCPO_ocupado(const FILTXTCPO *campo) {
    return campo != nullptr && campo->tamanho >= 1 && campo->texto != nullptr && campo->coluna >= 0 ? 1 : 0;
}

int FILTXTCPO_compara(const FILTXTCPO *campo, const char *linha, const char *linha2, int sem_caso) {
    if (FILTXTCPO_ocupado(campo) == 0) return FILTXT_CMP_AUSENTE;
    const size_t n1 = comprimento(linha);
    const size_t n2 = comprimento(linha2);
    const size_t coluna = static_cast<size_t>(campo->coluna);
    if (coluna >= n1 && coluna >= n2) return FILTXT_CMP_AUSENTE;
    for (size_t i = 0; i < static_cast<size_t>(campo->tamanho); ++i) {
        const size_t k = coluna + i;
        char c;
        if (k < n1) {
            c = linha[k];
        } else if (k < n2) {
            c = linha2[k];
        } else {
            return FILTXT_CMP_AUSENTE;
        }
        const unsigned char a = caracter(c, sem_caso != 0);
        const unsigned char b = caracter(campo->texto[i], sem_caso != 0);
        if (a != b) return a > b ? FILTXT_CMP_MAIOR : FILTXT_CMP_MENOR;
    }
    return FILTXT_CMP_IGUAL;
}

void FILTXTCPO_modifica(const FILTXTCPO *campo, char *linha, int tamanho_buffer, const char *linha2) {
    if (FILTXTCPO_ocupado(campo) == 0 || linha == nullptr || tamanho_buffer <= 0) return;
    const size_t tam = static_cast<size_t>(tamanho_buffer);
    size_t n1 = 0;
    while (n1 < tam - 1 && !pvfiltxt::eh_fim(linha[n1])) ++n1;
    // A line read with its line end keeps it when it grows, so that it still ends a line when written out.
    char final[2];
    size_t n_final = 0;
    while (n_final < 2 && n1 + n_final < tam - 1 && eh_fim_de_linha(linha[n1 + n_final]) &&
           (n_final == 0 || linha[n1 + 1] != linha[n1])) {
        final[n_final] = linha[n1 + n_final];
        ++n_final;
    }
    const size_t limite = tam - 1 - n_final;
    const size_t coluna = static_cast<size_t>(campo->coluna);
    size_t n = n1;
    if (coluna > n1) {
        // Checked whole before anything is written: the line is left as it was when the gap cannot be filled.
        if (coluna > comprimento(linha2) || coluna >= limite) return;
        std::memcpy(linha + n1, linha2 + n1, coluna - n1);
        n = coluna;
    }
    for (size_t i = 0; i < static_cast<size_t>(campo->tamanho); ++i) {
        const size_t k = coluna + i;
        if (k >= n) {
            if (k >= limite) break;
            n = k + 1;
        }
        linha[k] = campo->texto[i];
    }
    if (n > n1) {
        std::memcpy(linha + n, final, n_final);
        linha[n + n_final] = '\0';
    }
}
