// Reading dynamic strings: the text, its size, and the stream read position.
#include "pvdynstr.h"

#include "dynstr_internal.h"

#include <cstring>

using pvdynstr::texto_vazio;

char *STRDINAM_str(const STRDINAM *s) {
    // Without a buffer the shared static empty text is returned, so the result is always usable as
    // a C string; callers must not write to it.
    if (s == nullptr || s->buffer == nullptr) return texto_vazio();
    return s->buffer + s->posicao;
}

char *STRDINAM_vs_str(const void *s) { return STRDINAM_str(static_cast<const STRDINAM *>(s)); }

char *STRDINAM_pulando_brancos(const STRDINAM *s) {
    // The loop stops at the first byte eh_espaco rejects.
    char *p = STRDINAM_str(s);
    while (pvdynstr::eh_espaco(*p)) ++p;
    return p;
}

char *STRDINAM_texto_e_tamanho(const STRDINAM *s, int *tamanho) {
    const bool tem = s != nullptr && s->buffer != nullptr;
    // The size is fim, not fim - posicao: the whole buffer, including bytes already read.
    if (tamanho != nullptr) *tamanho = tem ? s->fim : 0;
    return tem ? s->buffer : texto_vazio();
}

int STRDINAM_tam(const STRDINAM *s) { return s != nullptr ? s->fim - s->posicao : 0; }

int STRDINAM_disponiveis(const STRDINAM *s) {
    const int n = STRDINAM_tam(s);
    // A negative difference counts as no bytes left.
    return n > 0 ? n : 0;
}

int STRDINAM_peek(const STRDINAM *s) {
    if (STRDINAM_disponiveis(s) == 0 || s->buffer == nullptr) return -1;
    // The cast to unsigned char makes bytes above 0x7F come back as 128..255, so they never
    // collide with -1.
    return static_cast<unsigned char>(s->buffer[s->posicao]);
}

int STRDINAM_getc(STRDINAM *s) {
    const int c = STRDINAM_peek(s);
    // The position moves only for a real byte, so repeated calls at the end keep returning -1.
    if (c >= 0) ++s->posicao;
    return c;
}

int STRDINAM_get_bloco(STRDINAM *s, void *destino, unsigned n) {
    if (destino == nullptr || s == nullptr || s->buffer == nullptr) return 0;
    const unsigned disponiveis = static_cast<unsigned>(STRDINAM_disponiveis(s));
    // Copies the smaller of n and what is left: asking for 10 with 2 left copies 2 and returns 2.
    const unsigned copiados = n < disponiveis ? n : disponiveis;
    std::memcpy(destino, s->buffer + s->posicao, copiados);
    s->posicao += static_cast<int>(copiados);
    return static_cast<int>(copiados);
}

void STRDINAM_rewind(STRDINAM *s) {
    if (s != nullptr) s->posicao = 0;
}

void STRDINAM_limpa(STRDINAM *s) {
    if (s == nullptr) return;
    if (s->buffer != nullptr) {
        // A secret text is wiped before being emptied; the buffer and its capacity are kept.
        if (pvdynstr::secreta(s)) explicit_bzero(s->buffer, static_cast<size_t>(s->fim));
        s->buffer[0] = '\0';
    }
    s->posicao = 0;
    s->fim = 0;
}
