// Text of VALOR4M (parsing, plain and fixed-width digits, editing) and the conversions to and from VALOR.
#include "pvvalue4.h"

#include "pvformat.h"

#include <cstring>

namespace {

// More decimals than this would not fit any edited text.
constexpr int kMaxCasasEdita = 100;

int64_t com_sinal(uint64_t u) {
    return u <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(u) : -static_cast<int64_t>(~u) - 1;
}

// The amount widened to 64 bits, and back, through libpvvalue's operand conversions.
int64_t unidades(const void *v) {
    uint8_t operando[8];
    VALORMi_conv_para_operando(operando, v);
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | operando[i];
    return com_sinal(u);
}

void grava(void *v, uint64_t u) {
    uint8_t operando[8];
    for (int i = 0; i < 8; ++i, u >>= 8) operando[i] = static_cast<uint8_t>(u);
    VALORMi_conv_de_operando(v, operando);
}

bool eh_digito(char c) { return c >= '0' && c <= '9'; }

// Blanks and an optional sign; true for "-".
bool le_sinal(const char *&p) {
    while (*p == ' ' || (*p >= 9 && *p <= 13)) ++p;
    if (*p == '-') {
        ++p;
        return true;
    }
    if (*p == '+') ++p;
    return false;
}

uint64_t magnitude(int64_t x) { return x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x); }

// A unit count with `de` decimals as one with `para` decimals: extra decimals cut toward zero, missing ones
// added as zeros (wrapping as the digits of a text would), then the sign. The result of writing the amount
// with `para` decimals and reading it back, without the text.
void reescala(void *dst, uint64_t u, bool negativo, int de, int para) {
    de = de < 0 ? 0 : de;
    para = para < 0 ? 0 : para;
    for (int k = de - para; k > 0 && u != 0; --k) u /= 10;
    for (int k = para - de; k > 0 && u != 0; --k) u *= 10;
    grava(dst, negativo ? 0 - u : u);
}

void reescala(void *dst, int64_t x, int de, int para) { reescala(dst, magnitude(x), x < 0, de, para); }

}  // namespace

int VALOR4M_atov(void *v, const char *text) {
    const char *p = text;
    const bool negativo = le_sinal(p);
    const int fixo = VALOR4M_fixo < 0 ? 0 : VALOR4M_fixo;
    uint64_t u = 0;
    int casas = 0;
    bool fracao = false;
    for (;; ++p) {
        if (eh_digito(*p) && (!fracao || casas < fixo)) {
            u = u * 10 + static_cast<uint64_t>(*p - '0');
            casas += fracao;
        } else if (*p == '.' && !fracao) {
            fracao = true;
        } else {
            break;
        }
    }
    reescala(v, u, negativo, casas, fixo);
    return VALOR4M_se_zero(v);
}

void VALOR4M_vtoa(const void *v, char *out, int decimals) {
    const int64_t x = unidades(v);
    uint64_t u = magnitude(x);
    const int fixo = VALOR4M_fixo < 0 ? 0 : VALOR4M_fixo;
    decimals = decimals < 0 ? 0 : decimals;
    const int casas = decimals < fixo ? decimals : fixo;
    for (int k = fixo - casas; k > 0 && u != 0; --k) u /= 10;

    char digitos[20];
    int n = 0;
    do {
        digitos[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);

    // At least one digit before the point, which is written even with no decimals.
    char *o = out;
    if (x < 0) *o++ = '-';
    for (int i = n > casas ? n - 1 : casas; i >= 0; --i) {
        *o++ = i < n ? digitos[i] : '0';
        if (i == casas) *o++ = '.';
    }
    for (int k = casas; k < decimals; ++k) *o++ = '0';
    *o = '\0';
}

void VALOR4M_atob(void *v, const char *text) { _VALOR_atob(v, text); }

void VALOR4M_btoa(const void *v, char *out, int width) {
    char *o = out;
    if (width < 1) {
        *o = '\0';
        return;
    }
    const int64_t x = unidades(v);
    uint64_t u = magnitude(x);
    if (x < 0) {
        *o++ = '-';
        --width;
    }
    for (; width > 20; --width) *o++ = '0';
    for (int i = width - 1; i >= 0; --i, u /= 10) o[i] = static_cast<char>('0' + u % 10);
    o[width] = '\0';
}

char *VALOR4M_formata(char *out, const char *text) { return Zformdoub(out, text); }

char *VALOR4M_form_prot(char *out, const char *text) { return Zformprot(out, text); }

char *VALOR4M_edit_casas(char *out, const void *v, int decimals) {
    decimals = decimals < 0 ? 0 : (decimals > kMaxCasasEdita ? kMaxCasasEdita : decimals);
    char trabalho[PVVALUE4_TEXTO_EDITA(kMaxCasasEdita)];
    VALOR4M_vtoa(v, trabalho, decimals);
    return VALOR4M_formata(out, trabalho);
}

char *VALOR4M_edita(char *out, const void *v) { return VALOR4M_edit_casas(out, v, VALOR4M_fixo); }

void VALOR4M_para_VALORM(void *dst, const void *v) { reescala(dst, unidades(v), VALOR4M_fixo, _VALOR_fixo); }

void VALOR4M_de_VALORM(void *dst, const void *v) { reescala(dst, unidades(v), _VALOR_fixo, VALOR4M_fixo); }
