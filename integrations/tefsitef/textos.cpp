// The optional-field collection texts, the direct PIN answer and the escaping of the buffer trace.
#include "textos.h"

#include <cstdio>
#include <cstring>

namespace tefsitef {

namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }

// The field padded with blanks (or cut) to exactly largura characters; returns the position after it.
char *alinha(char *saida, const char *campo, size_t max_campo, size_t largura) {
    // The length stops at max_campo, so a field without a NUL is read only that far; e.g. "AB"
    // with largura 4 becomes "AB  ". No NUL is written.
    const size_t n = strnlen(campo, max_campo);
    for (size_t i = 0; i < largura; ++i) saida[i] = i < n ? campo[i] : ' ';
    return saida + largura;
}

}  // namespace

size_t monta_entrada_coleta(int n, const ZCLISTF_campo_coleta *campos, int opcoes, char *saida) {
    // A null array counts as no fields, and only the first 5 are written, so the text begins with
    // a two-digit count from 00 to 05.
    if (n < 0 || campos == nullptr) n = 0;
    if (n > kMaxCamposColeta) n = kMaxCamposColeta;
    char *p = saida;
    p += std::snprintf(p, 3, "%02d", n);
    for (int i = 0; i < n; ++i) {
        // The field is copied so the clamps below leave the caller's fields untouched; the minimum
        // is kept within 4..12, while the maximum is only capped at 12.
        ZCLISTF_campo_coleta c = campos[i];
        if (c.tam_minimo < 4) c.tam_minimo = 4;
        if (c.tam_minimo > 12) c.tam_minimo = 12;
        if (c.tam_maximo > 12) c.tam_maximo = 12;
        p += std::snprintf(p, 5, "%02d%02d", c.tam_minimo, c.tam_maximo);
        p = alinha(p, c.mensagem, sizeof c.mensagem - 1, 32);
        p = alinha(p, c.mensagem2, sizeof c.mensagem2 - 1, 16);
        // Bit 0 of opcoes adds a '|' and the extra text, padded to 16 with each '@' changed to
        // 'x', for fields that have one. Each field therefore takes 52 or 69 characters.
        if ((opcoes & 1) != 0 && c.texto_extra[0] != '\0') {
            *p++ = '|';
            char extra[17];
            const size_t k = strnlen(c.texto_extra, 16);
            for (size_t j = 0; j < k; ++j) extra[j] = c.texto_extra[j] == '@' ? 'x' : c.texto_extra[j];
            extra[k] = '\0';
            p = alinha(p, extra, 16, 16);
        }
    }
    *p = '\0';
    return static_cast<size_t>(p - saida);
}

int extrai_campos(const char *resposta, ZCLISTF_campo_extraido *campos, int max) {
    if (resposta == nullptr || campos == nullptr) return 0;
    const size_t n = std::strlen(resposta);
    if (n < 2 || !digito(resposta[0]) || !digito(resposta[1])) return 0;
    // The leading two digits give how many fields the text claims, cut to max; e.g.
    // "0205ABCDE03XYZ" yields "ABCDE" and "XYZ" and returns 2.
    int limite = (resposta[0] - '0') * 10 + (resposta[1] - '0');
    if (max < limite) limite = max;
    size_t pos = 2;
    int extraidos = 0;
    while (extraidos < limite) {
        // Stops and keeps the fields taken so far when a length prefix is missing, is not two
        // digits, is above 12 or is longer than what remains.
        if (n - pos < 2 || !digito(resposta[pos]) || !digito(resposta[pos + 1])) break;
        const size_t l = static_cast<size_t>((resposta[pos] - '0') * 10 + (resposta[pos + 1] - '0'));
        if (l > 12 || n - pos - 2 < l) break;
        std::memcpy(campos[extraidos], resposta + pos + 2, l);
        campos[extraidos][l] = '\0';
        pos += 2 + l;
        ++extraidos;
    }
    return extraidos;
}

int le_resposta_direta(const char *area, int capacidade, char *saida, int *tamanho) {
    *tamanho = 0;
    if (!digito(area[0]) || !digito(area[1])) return ZCLISTF_SEG_RESPOSTA_INVALIDA;
    const int l = (area[0] - '0') * 10 + (area[1] - '0');
    *tamanho = l;
    // The length must fit both the caller's capacity and the 38 characters that follow the two
    // digits in the 40-character area.
    if (l > capacidade || l > kTamRespostaDireta - 2) return ZCLISTF_SEG_TAMANHO_ERRADO;
    std::memcpy(saida, area + 2, static_cast<size_t>(l));
    saida[l] = '\0';
    return 0;
}

char *escapa(const char *texto, int max, char *saida) {
    const int limite = max < 0 ? 0 : (max > kMaxEscapado ? kMaxEscapado : max);
    int k = 0;
    for (const char *t = texto != nullptr ? texto : ""; *t != '\0'; ++t) {
        // The limit is checked before each character, so an escape starting at limite-1 ends one
        // past it; e.g. max 2 on "a\tb" gives "a", then "\t" (k=3), then "..." because 'b'
        // remains. "..." is added only when characters are left.
        if (k >= limite) {
            std::memcpy(saida + k, "...", 3);
            k += 3;
            break;
        }
        char escape = 0;
        switch (*t) {
            case '\r': escape = 'r'; break;
            case '\n': escape = 'n'; break;
            case '\t': escape = 't'; break;
            case 27: escape = 'e'; break;
            case '\\': escape = '\\'; break;
            default: break;
        }
        if (escape != 0) {
            saida[k++] = '\\';
            saida[k++] = escape;
        } else {
            saida[k++] = *t;
        }
    }
    saida[k] = '\0';
    return saida;
}

}  // namespace tefsitef
