// Ticket fields, text wrapping, fixed descriptors, bounded copies and accent folding.
#include "campos.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace fimtrn {
namespace {

constexpr const char *kEstacionamento12 = "|1|ESTACIONAMENTO  0712010000|";
constexpr const char *kEstacionamento13 = "|1|ESTACIONAMENTO  0713010000|";

// The plain look-alike of every upper-half byte.
constexpr std::array<unsigned char, 128> tabela_de_dobra() {
    std::array<unsigned char, 128> t{};
    auto faixa = [&t](unsigned de, unsigned ate, char c) {
        for (unsigned b = de; b <= ate; ++b) t[b - 0x80] = static_cast<unsigned char>(c);
    };
    faixa(0x80, 0xFF, ' ');
    t[0xA8 - 0x80] = '"';
    t[0xAD - 0x80] = '-';
    faixa(0xC0, 0xC5, 'A');
    faixa(0xC7, 0xC7, 'C');
    faixa(0xC8, 0xCB, 'E');
    faixa(0xCC, 0xCF, 'I');
    faixa(0xD1, 0xD1, 'N');
    faixa(0xD2, 0xD6, 'O');
    faixa(0xD9, 0xDC, 'U');
    faixa(0xDD, 0xDD, 'Y');
    faixa(0xE0, 0xE5, 'a');
    faixa(0xE7, 0xE7, 'c');
    faixa(0xE8, 0xEB, 'e');
    faixa(0xEC, 0xEF, 'i');
    faixa(0xF1, 0xF1, 'n');
    faixa(0xF2, 0xF6, 'o');
    faixa(0xF9, 0xFC, 'u');
    faixa(0xFD, 0xFD, 'y');
    faixa(0xFF, 0xFF, 'y');
    return t;
}

constexpr std::array<unsigned char, 128> kDobra = tabela_de_dobra();

}  // namespace

// The ticket is copied into campos.texto first, so every field points into that copy and the
// caller's text is never cut. A null ticket copies as empty.
void corta(Campos &campos, const char *ticket) {
    campos = Campos();
    copia(campos.texto, ticket);
    char *p = campos.texto;
    // An empty ticket leaves all five fields as "".
    if (*p == '\0') return;
    if (*p >= '0' && *p <= '9') {
        campos.campo[0] = p;
        return;
    }
    // Example: "|A||B" uses '|' as the separator and gives the fields "A", "" and "B". After the
    // fifth field is cut, anything past its separator is dropped.
    const char separador = *p++;
    for (int n = 0; n < Campos::kQuantos && *p != '\0'; ++n) {
        campos.campo[n] = p;
        char *fim = std::strchr(p, separador);
        // With no further separator, the rest of the text stays whole as the current field.
        if (fim == nullptr) break;
        *fim = '\0';
        p = fim + 1;
    }
}

// Example with width 10: "aaaa bbbb cccc" becomes "aaaa bbbb\ncccc" and 2 is returned. The break
// is made when i reaches 11 and the scan back finds the blank at 9.
int ajusta(char *texto, int largura) {
    const size_t n = std::strlen(texto);
    if (n == 0) return 0;
    size_t inicio = 0;
    int linhas = 0;
    for (size_t i = 0; i < n; ++i) {
        // A line break already in the text starts a new line and is counted.
        if (texto[i] == '\n') {
            inicio = i + 1;
            ++linhas;
            continue;
        }
        if (static_cast<long>(i - inicio) <= static_cast<long>(largura)) continue;
        // The scan stops above inicio. A line with no blank past its first character is left
        // unbroken, and later characters scan it again.
        for (size_t j = i - 1; j > inicio; --j) {
            if (texto[j] == ' ') {
                texto[j] = '\n';
                ++linhas;
                inicio = j + 1;
                break;
            }
        }
    }
    // The last line counts only when the text does not end with a break.
    if (texto[n - 1] != '\n') ++linhas;
    return linhas;
}

// Several types share one string, and any unlisted type gets "".
const char *descritor_fixo(uint32_t tratamento) {
    switch (tratamento) {
    case 1:
    case 20: return kEstacionamento12;
    case 2: return "|1|ESTACIONAMENTO  0730010000|";
    case 3:
    case 5:
    case 7:
    case 8:
    case 9:
    case 22: return kEstacionamento13;
    case 4: return "|1|ESTACIONAMENTO  070000000|";
    case 6: return "|2|ESTACIONAMENTO  0720010000|CPF/CNPJ        0014010000|";
    case 21: return "|1|#PLACA/TICKET   0712010001|";
    default: return "";
    }
}

// The copy uses memmove, so destino and texto may overlap. Only a zero size leaves destino
// untouched, with no NUL written.
void copia(char *destino, size_t tamanho, const char *texto) {
    if (tamanho == 0) return;
    size_t n = 0;
    if (texto != nullptr) {
        while (n + 1 < tamanho && texto[n] != '\0') ++n;
        std::memmove(destino, texto, n);
    }
    destino[n] = '\0';
}

void formata(char *destino, size_t tamanho, const char *formato, ...) {
    // vsnprintf always terminates within tamanho when tamanho is not zero.
    if (tamanho == 0) return;
    va_list args;
    va_start(args, formato);
    std::vsnprintf(destino, tamanho, formato, args);
    va_end(args);
}

// Bytes below 0x80 return as they are. Every other byte indexes kDobra at c - 0x80 (range 0..127),
// so each one maps to some entry.
unsigned char dobra_acento(unsigned char c) { return c < 0x80 ? c : kDobra[c - 0x80]; }

void dobra_acentos(char *texto) {
    for (char *p = texto; *p != '\0'; ++p) *p = static_cast<char>(dobra_acento(static_cast<unsigned char>(*p)));
}

}  // namespace fimtrn
