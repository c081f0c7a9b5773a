// The preloaded texts of the keyboard entry windows.
#include "pvformat.h"

#include "format_internal.h"
#include "pvfloat.h"

#include <cstdio>
#include <cstring>

namespace {

// More decimals than the preloaded text can show change nothing in it.
constexpr int kMaxCasas = JANELA_TEXTO;

}  // namespace

void _form_inti(JANELA *janela, int numero) {
    std::snprintf(janela->pre_carregado, sizeof janela->pre_carregado, "%d", numero);
}

void _form_doubi(JANELA *janela, const double *v, int decimals) {
    decimals = decimals < 0 ? 0 : (decimals > kMaxCasas ? kMaxCasas : decimals);
    char texto[PVFLOAT_TEXTO_FTOA(kMaxCasas)];
    _dz_ftoa(v, texto, decimals, PVFLOAT_FIXO);
    pvformat::edita_em(janela->pre_carregado, sizeof janela->pre_carregado, texto, false);
}

void _form_chari(JANELA *janela, const char *texto) {
    const size_t n = std::strlen(texto);
    pvformat::copia_limitada(janela->pre_carregado, sizeof janela->pre_carregado,
                             texto + (n > JANELA_TEXTO ? n - JANELA_TEXTO : 0));
}
