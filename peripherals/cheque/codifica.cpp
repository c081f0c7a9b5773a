// The serial printers' command sets: the escape set (and its variant without the amount's leading zeros), the
// numbered fields with BCD date and amount, the line set and the extended escape set.
#include <cstring>
#include <initializer_list>

#include "cheque_internal.h"

namespace cheque {

namespace {

constexpr uint8_t ESC = 27;
constexpr uint8_t LF = 10;
constexpr uint8_t CR = 13;

// At most n characters of the text (up to its NUL).
size_t ate(const char *texto, size_t n) {
    return strnlen(texto, n);
}

// A field of fixed width: its first characters, or a shorter text right-aligned with '0'.
template <size_t N>
void fixo(char (&campo)[N], const char *texto) {
    constexpr size_t largura = N - 1;
    const size_t n = texto != nullptr ? strnlen(texto, largura) : 0;
    std::memset(campo, '0', largura);
    if (n > 0) std::memcpy(campo + (largura - n), texto, n);
    campo[largura] = '\0';
}

// The text cut to n characters, "$" sent as a blank, then the "$" that ends the field.
void com_cifrao(Comandos *s, const char *texto, size_t n) {
    const size_t k = ate(texto, n);
    for (size_t i = 0; i < k; ++i) s->poe(texto[i] == '$' ? ' ' : static_cast<uint8_t>(texto[i]));
    s->poe('$');
}

// The text left-aligned in n characters: cut, or padded with blanks.
void preenchido(Comandos *s, const char *texto, size_t n) {
    const size_t k = ate(texto, n);
    s->poe(texto, k);
    for (size_t i = k; i < n; ++i) s->poe(' ');
}

// Two digits a byte, the first in the high half.
void bcd(Comandos *s, const char *digitos, size_t n) {
    for (size_t i = 0; i + 1 < n; i += 2) {
        s->poe(static_cast<uint8_t>(((digitos[i] - '0') & 0x0F) << 4 | ((digitos[i + 1] - '0') & 0x0F)));
    }
}

void escape(int tipo, const Campos &c, Comandos *s) {
    s->poe(ESC);
    s->poe('b');
    s->poe(c.banco, 3);
    s->poe(ESC);
    s->poe('f');
    com_cifrao(s, c.favorecido, 65);
    s->poe(ESC);
    s->poe('c');
    com_cifrao(s, c.cidade, 20);
    s->poe(ESC);
    s->poe('d');
    s->poe(c.data, 6);
    s->poe(ESC);
    s->poe('v');
    const char *valor = c.valor;
    if (tipo == 5) {
        while (*valor == '0') ++valor;
        if (*valor == '\0') valor = "0";
    }
    s->poe(valor, ate(valor, 12));
    s->poe('$');
}

void campos_numerados(const Campos &c, Comandos *s) {
    s->poe(0xAA);
    s->poe(0x01);
    preenchido(s, c.cidade, 20);
    for (uint8_t campo : {0x03, 0x02, 0x05, 0x04}) {
        s->poe(0x80);
        s->poe(0xAA);
        s->poe(campo);
        if (campo == 0x03) preenchido(s, c.favorecido, 40);
        if (campo == 0x02) bcd(s, c.data, 6);
        if (campo == 0x05) bcd(s, c.valor, 12);
        if (campo == 0x04) {
            const int banco = (c.banco[0] - '0') * 100 + (c.banco[1] - '0') * 10 + (c.banco[2] - '0');
            s->poe(static_cast<uint8_t>((banco >> 8) & 0xFF));
            s->poe(static_cast<uint8_t>(banco & 0xFF));
        }
    }
    s->poe(0x80);
}

void linhas(const Campos &c, Comandos *s) {
    s->poe('*');
    s->poe('%');
    s->poe(c.data, 6);
    s->poe(LF);
    s->poe(c.cidade, ate(c.cidade, 20));
    s->poe(LF);
    s->poe(c.favorecido, ate(c.favorecido, 50));
    for (uint8_t b : {LF, LF, LF, uint8_t{'1'}, LF}) s->poe(b);
    s->poe(c.banco, 3);
    s->poe(LF);
    s->poe(LF);
    s->poe(c.valor + 2, 10);
    s->poe(LF);
    s->poe(LF);
}

void estendido(const Campos &c, Comandos *s) {
    s->poe(ESC);
    s->poe('w');
    s->poe(0x01);
    if (c.favorecido[0] != '\0') {
        s->poe(ESC);
        s->poe(0xA0);
        s->poe(c.favorecido, ate(c.favorecido, 50));
        s->poe(CR);
    }
    s->poe(ESC);
    s->poe(0xA1);
    s->poe(c.cidade, ate(c.cidade, 20));
    s->poe(CR);
    s->poe(ESC);
    s->poe(0xA2);
    s->poe(c.banco, 3);
    s->poe(CR);
    s->poe(ESC);
    s->poe(0xA3);
    s->poe(c.valor + 2, 10);
    s->poe(CR);
    s->poe(ESC);
    s->poe(0xA4);
    for (int par = 0; par < 3; ++par) {
        if (par > 0) s->poe('/');
        s->poe(c.data + 2 * par, 2);
    }
    s->poe(CR);
    s->poe(ESC);
    s->poe(0xB0);
}

}  // namespace

Campos campos(const char *favorecido, const char *cidade, const char *data, const char *banco, const char *valor) {
    Campos c;
    c.favorecido = favorecido != nullptr ? favorecido : "";
    c.cidade = cidade != nullptr ? cidade : "";
    fixo(c.data, data);
    fixo(c.banco, banco);
    fixo(c.valor, valor);
    return c;
}

Linha linha(int tipo) {
    switch (tipo) {
        case 2:
            return {3, 1, 7};
        case 5:
            return {3, 0, 8};
        default:
            return {1, 0, 8};
    }
}

void codifica(int tipo, const Campos &c, Comandos *saida) {
    saida->tamanho = 0;
    switch (tipo) {
        case 1:
            campos_numerados(c, saida);
            break;
        case 2:
            linhas(c, saida);
            break;
        case 6:
            estendido(c, saida);
            break;
        default:
            escape(tipo, c, saida);
            break;
    }
}

}  // namespace cheque
