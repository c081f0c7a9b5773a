// In-place edits of dynamic strings, from the read position on: runs, trailing blanks, leading characters,
// replacement and word wrap.
#include "pvdynstr.h"

#include "dynstr_internal.h"

#include <cstring>

namespace {

bool editavel(const STRDINAM *s) { return s != nullptr && s->buffer != nullptr && s->fim > s->posicao; }

void corta_em(STRDINAM *s, int fim) {
    s->fim = fim;
    s->buffer[fim] = '\0';
}

template <typename Predicado>
int tira_do_final(STRDINAM *s, Predicado tira) {
    if (!editavel(s)) return 0;
    // Walks back from the end but stops at the read position, so bytes already read are never
    // removed: "ab \t  " read from 0 stops after "ab", leaving 4 to remove.
    int fim = s->fim;
    while (fim > s->posicao && tira(s->buffer[fim - 1])) --fim;
    const int tirados = s->fim - fim;
    corta_em(s, fim);
    return tirados;
}

}  // namespace

int STRDINAM_tirou_caracteres_consecutivos(STRDINAM *s, int c) {
    if (!editavel(s)) return 0;
    const char alvo = static_cast<char>(c);
    char *texto = s->buffer;
    int escrita = s->posicao;
    for (int leitura = s->posicao; leitura < s->fim; ++leitura) {
        // A byte equal to c is dropped only when the last byte kept is also c, and only past the
        // read position, so each run keeps one c: "--a--b---" becomes "-a-b-" with 4 removed.
        if (texto[leitura] == alvo && escrita > s->posicao && texto[escrita - 1] == alvo) continue;
        texto[escrita++] = texto[leitura];
    }
    const int tirados = s->fim - escrita;
    corta_em(s, escrita);
    return tirados;
}

int STRDINAM_tirou_brancos_do_final(STRDINAM *s) { return tira_do_final(s, pvdynstr::eh_branco); }

int STRDINAM_tirou_brancos_e_lf_do_final(STRDINAM *s) {
    return tira_do_final(s, [](char c) { return pvdynstr::eh_branco(c) || c == '\r' || c == '\n'; });
}

int STRDINAM_tirou_caracteres_do_inicio(STRDINAM *s, int c) {
    if (!editavel(s)) return 0;
    const char alvo = static_cast<char>(c);
    const int tamanho = s->fim - s->posicao;
    int tirados = 0;
    while (tirados < tamanho && s->buffer[s->posicao + tirados] == alvo) ++tirados;
    if (tirados == tamanho) --tirados;  // "000" leaves "0"
    // A single c, or a text that does not start with c, gives 0 here and nothing moves.
    if (tirados <= 0) return 0;
    char *inicio = s->buffer + s->posicao;
    // The ranges overlap, hence memmove: the tamanho - tirados remaining bytes slide down to the
    // read position, and the end is then pulled back by the same count.
    std::memmove(inicio, inicio + tirados, static_cast<size_t>(tamanho - tirados));
    corta_em(s, s->fim - tirados);
    return tirados;
}

int STRDINAM_trocou_primeira_ocorrencia(STRDINAM *s, int c, int novo) {
    if (!editavel(s)) return 0;
    const char alvo = static_cast<char>(c);
    for (int i = s->posicao; i < s->fim; ++i) {
        if (s->buffer[i] != alvo) continue;
        // A novo whose low byte is 0 does not store a zero byte inside the text; it ends the text
        // at the match instead, so the end and the terminator agree.
        if (static_cast<char>(novo) == '\0') {
            corta_em(s, i);
        } else {
            s->buffer[i] = static_cast<char>(novo);
        }
        return 1;
    }
    return 0;
}

int STRDINAM_ajusta_quebras_de_linha(STRDINAM *s, int largura) {
    if (!editavel(s) || largura <= 0) return 0;
    char *texto = s->buffer;
    int inicio_linha = s->posicao;
    int ultimo_branco = -1;  // last blank of the current line after its first character
    int quebras = 0;
    for (int i = s->posicao; i < s->fim; ++i) {
        if (texto[i] == '\n') {
            inicio_linha = i + 1;
            ultimo_branco = -1;
            continue;
        }
        // A break is made only once the column of i reaches largura and a blank past the line's
        // first character was seen. With "aaaa bbbb cccc" at width 10, i is 10 ('c') with the last
        // blank at 9, so index 9 becomes a line feed and columns are then counted from 10.
        if (i - inicio_linha >= largura && ultimo_branco > inicio_linha) {
            texto[ultimo_branco] = '\n';
            inicio_linha = ultimo_branco + 1;
            ultimo_branco = -1;
            ++quebras;
        }
        // A blank at the line's first character is never recorded, so " abcdefgh" at width 4 gets
        // no break.
        if (pvdynstr::eh_branco(texto[i]) && i > inicio_linha) ultimo_branco = i;
    }
    return quebras;
}
