// The format record as this library declares it, and the edits by it: numbers, check digits, masks,
// dates and times.
#include "pvformat.h"

#include "format_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The same initial record as libpvvalue's; only the definition of the library loaded first is ever used.
ZFORMDEF ZZdefform = {2, ',', 0, '.', 0, '+', 0, 0, "R$", '/', ':', 0, ", ", 1, '-', '*', '*'};

ZFORMDEF *_ptrformato = &ZZdefform;

ZFORMDEF *Zformdef(ZFORMDEF *record) {
    _ptrformato = record != nullptr ? record : &ZZdefform;
    return _ptrformato;
}

namespace {

// Marks the places of separators in the built-in masks, so that a separator that is itself "@" stays one.
constexpr char kSeparador = '\x01';

char digito_buffer[32];

// The number editing of libpvvalue: one implementation, reading the one active record.
char *edita(char *out, const char *texto, bool protegido) {
    return protegido ? _VALOR_form_prot(out, texto) : _VALOR_formata(out, texto);
}

char *mascara_com_separador(char *out, const char *digitos, const char *mask, char separador) {
    Zformmasc(out, digitos, mask);
    for (size_t i = 0; mask[i] != '\0'; ++i)
        if (mask[i] == kSeparador) out[i] = separador;
    return out;
}

}  // namespace

namespace pvformat {

void copia_limitada(char *out, size_t cap, const char *texto) {
    const size_t n = strnlen(texto, cap - 1);
    std::memmove(out, texto, n);
    out[n] = '\0';
}

void edita_em(char *out, size_t cap, const char *texto, bool protegido) {
    const ZFORMDEF &reg = registro();
    const size_t n = std::strlen(texto);
    const size_t moeda = reg.mostra_moeda != 0 && reg.moeda != nullptr ? std::strlen(reg.moeda) : 0;
    // A zero before the point, a separator every three digits, the protection character and the currency.
    const size_t necessario = n + n / 3 + 4 + moeda;
    char local[1024];
    char *grande = necessario > sizeof local ? static_cast<char *>(std::malloc(necessario)) : nullptr;
    char *trabalho = grande != nullptr ? grande : local;
    if (necessario > sizeof local && grande == nullptr) {
        out[0] = '\0';
        return;
    }
    edita(trabalho, texto, protegido);
    copia_limitada(out, cap, trabalho);
    std::free(grande);
}

}  // namespace pvformat

char *Zformdoub(char *out, const char *texto) { return edita(out, texto, false); }

char *Zformprot(char *out, const char *texto) { return edita(out, texto, true); }

char *Zformcheck(char *out, const char *digitos) {
    const size_t n = std::strlen(digitos);
    std::memmove(out, digitos, n + 1);
    const ZFORMDEF &reg = pvformat::registro();
    if (reg.digitos_verif != 0 && reg.sep_verif != '\0' && n > reg.digitos_verif)
        _inserir(out, reg.sep_verif, static_cast<int>(n - reg.digitos_verif));
    return out;
}

char *Zeddigit(unsigned long numero) {
    char digitos[24];
    std::snprintf(digitos, sizeof digitos, "%lu", numero);
    return Zformcheck(digito_buffer, digitos);
}

char *Zformint(char *out, const char *texto) { return static_cast<char *>(std::memmove(out, texto, std::strlen(texto) + 1)); }

char *Zformchar(char *out, const char *texto) { return Zformint(out, texto); }

char *Zformmasc(char *out, const char *texto, const char *mask) {
    const size_t tamanho = std::strlen(mask);
    size_t vagas = 0;
    for (size_t i = 0; i < tamanho; ++i) vagas += mask[i] == '@';
    const size_t lidos = strnlen(texto, vagas);
    // From the right, so that out may be the text itself: no character is overwritten before it is read.
    out[tamanho] = '\0';
    size_t vaga = vagas;
    for (size_t i = tamanho; i-- > 0;) {
        if (mask[i] != '@') {
            out[i] = mask[i];
            continue;
        }
        --vaga;
        out[i] = vaga < lidos ? texto[vaga] : ' ';
    }
    return out;
}

char *Zformdata(char *out, const char *digitos) {
    return mascara_com_separador(out, digitos, "@@\x01@@\x01@@", pvformat::registro().sep_data);
}

char *Zformhora(char *out, const char *digitos) {
    const ZFORMDEF &reg = pvformat::registro();
    return mascara_com_separador(out, digitos, reg.mostra_segundos != 0 ? "@@\x01@@\x01@@" : "@@\x01@@", reg.sep_hora);
}

char *_cria_masc(char *out, int caracter) {
    std::memset(out, caracter, 8);
    out[8] = '\0';
    return out;
}

char *_inserir(char *texto, int caracter, int posicao) {
    const size_t n = std::strlen(texto);
    const size_t pos = posicao < 0 ? 0 : (static_cast<size_t>(posicao) > n ? n : static_cast<size_t>(posicao));
    std::memmove(texto + pos + 1, texto + pos, n - pos + 1);
    texto[pos] = static_cast<char>(caracter);
    return texto;
}
