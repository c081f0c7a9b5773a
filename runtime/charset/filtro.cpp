// Folding of the ISO-8859-1 upper half (and the Windows-1252 letters in it) to plain 7-bit characters.
#include "pvcharset.h"

#include "charset_internal.h"

#include <array>

namespace {

// An inclusive range of codes de..ate, all folded to the one character vira.
struct Faixa {
    unsigned char de, ate;
    char vira;
};

// Every code of 128 to 255 not listed becomes a blank.
constexpr Faixa kFaixas[] = {
    {0x8A, 0x8A, 'S'}, {0x8E, 0x8E, 'Z'}, {0x9A, 0x9A, 's'}, {0x9E, 0x9E, 'z'}, {0x9F, 0x9F, 'Y'},
    {0x98, 0x98, '~'}, {0xA6, 0xA6, '|'}, {0xA8, 0xA8, '"'}, {0xAD, 0xAD, '-'}, {0xB4, 0xB4, '\''},
    {0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'}, {0xD1, 0xD1, 'N'},
    {0xD2, 0xD6, 'O'}, {0xD7, 0xD7, 'x'}, {0xD9, 0xDC, 'U'}, {0xDD, 0xDD, 'Y'}, {0xE0, 0xE5, 'a'},
    {0xE7, 0xE7, 'c'}, {0xE8, 0xEB, 'e'}, {0xEC, 0xEF, 'i'}, {0xF1, 0xF1, 'n'}, {0xF2, 0xF6, 'o'},
    {0xF9, 0xFC, 'u'}, {0xFD, 0xFD, 'y'}, {0xFF, 0xFF, 'y'},
};

// Runs at compile time: every entry starts as a blank, then each range writes its character at
// index code - 128.
constexpr std::array<char, 128> monta_tabela() {
    std::array<char, 128> t{};
    for (auto &c : t) c = ' ';
    for (const Faixa &f : kFaixas)
        for (int c = f.de; c <= f.ate; ++c) t[static_cast<size_t>(c - 128)] = f.vira;
    return t;
}

constexpr std::array<char, 128> kDobra = monta_tabela();

}  // namespace

char pvcharset::dobra(unsigned char c) { return c < 128 ? static_cast<char>(c) : kDobra[c - 128]; }

// Any value outside 0..127 indexes the table by its low 7 bits. For a negative char, (signed
// char)0xC3 is -61, and -61 & 0x7F = 0x43, the entry for 0xC3. Values above 255 are cut the same
// way.
int Z8859_filtra_carac(int carac) {
    if (carac >= 0 && carac < 128) return carac;
    return kDobra[static_cast<size_t>(carac & 0x7F)];
}

char *Z8859_filtra_string(char *texto) {
    if (texto == nullptr) return nullptr;
    for (char *p = texto; *p != '\0'; ++p) *p = pvcharset::dobra(static_cast<unsigned char>(*p));
    return texto;
}

// Stops at n characters or at the text's zero, whichever comes first, so saida needs n + 1 bytes.
// A null texto or n <= 0 writes only saida[0] = '\0'.
char *Z8859_copia_filtrando(char *saida, int n, const char *texto) {
    if (saida == nullptr) return nullptr;
    int i = 0;
    if (texto != nullptr)
        for (; i < n && texto[i] != '\0'; ++i) saida[i] = pvcharset::dobra(static_cast<unsigned char>(texto[i]));
    saida[i] = '\0';
    return saida;
}
