// Keyboard entry of money amounts, and entries preloaded with an amount.
#include "pvvalueentry.h"

#include "entry_internal.h"
#include "valueentry_internal.h"

#include <cstdlib>

namespace {

// A static one-byte array, so it is zero-initialised. It is returned as an empty text by the char*
// entries when the window number yields no window.
char g_vazio[1];

// Whole digits that any amount of that many digits leaves inside a VALOR (47 bits of units, 14 digits), so
// the operator cannot type an amount that would be stored cut.
int digitos_inteiros(int antes) {
    const int fixo = _VALOR_fixo < 0 ? 0 : _VALOR_fixo;
    const int maximo = 14 - fixo < 0 ? 0 : 14 - fixo;
    // Example: with _VALOR_fixo at 2 the cap is 12, so antes 20 becomes 12 and antes 5 stays 5. A
    // negative _VALOR_fixo counts as 0.
    return antes < maximo ? antes : maximo;
}

// Configures the window, runs the entry through SINT_manip_info, and then converts the edited text
// into the caller's amount. The result is tecfim as the entry left it.
template <typename Preenche>
int pega_valor(void *valor, int janela, const char *prompt, int antes, int casas, const uint8_t *fins,
               ZFORMATADOR formatador, int modo, Preenche preenche) {
    JANELA *j = pventry::janela(janela);
    // With no window or no buffer nothing is touched, and tecfim is returned as it stood.
    if (j == nullptr || valor == nullptr) return tecfim;
    // A null prompt becomes an empty one, so the window never keeps a prompt from an earlier call.
    j->prompt = prompt != nullptr ? prompt : "";
    // The preload runs before SINT_manip_info, so its text is already in the window when editing
    // starts.
    preenche(j);
    // The digit limits are clamped into the window record's 8-bit fields.
    j->max_antes = pvvalueentry::byte(digitos_inteiros(antes));
    j->max_depois = pvvalueentry::byte(casas);
    j->teclas_fim = fins;
    j->formatador = formatador;
    SINT_manip_info(j, modo);
    // Parses the text left by the entry. An entry ended without typing yields 0, as the tests
    // expect.
    _VALOR_atov(valor, j->texto);
    return tecfim;
}

// The no-prompt (sl) mode. kCom adds the prompt to it, and kSg further adds hidden entry.
constexpr int kSl = ZMODO_RECOMECA | ZMODO_LE | ZMODO_PONTO;
constexpr int kCom = kSl | ZMODO_PROMPT;
constexpr int kSg = kCom | ZMODO_OCULTO;

// Clears any text preloaded by an earlier call on the same window.
void vazio(JANELA *j) { j->pre_carregado[0] = '\0'; }

// Shared start of the Z* amount-preloaded entries. It returns null when there is no window; a null
// amount clears the preload instead of editing it.
JANELA *com_quantia(int janela, const char *prompt, const void *quantia) {
    JANELA *j = pventry::janela(janela);
    if (j == nullptr) return nullptr;
    j->prompt = prompt != nullptr ? prompt : "";
    if (quantia != nullptr)
        _form_vali(j, quantia);
    else
        j->pre_carregado[0] = '\0';
    return j;
}

}  // namespace

// The _VALOR_pega family differs only in prompt, mode and preload. The plain, _sg and _form
// variants start empty, _c preloads a text, _i an integer and _v an amount, and each _sl variant
// drops the prompt.
int _VALOR_pega(void *valor, int janela, const char *prompt, int antes, int casas, const uint8_t *fins) {
    return pega_valor(valor, janela, prompt, antes, casas, fins, _VALOR_formata, kCom, vazio);
}

int _VALOR_pega_sl(void *valor, int janela, int antes, int casas, const uint8_t *fins) {
    return pega_valor(valor, janela, nullptr, antes, casas, fins, _VALOR_formata, kSl, vazio);
}

int _VALOR_pega_sg(void *valor, int janela, const char *prompt, int antes, int casas, const uint8_t *fins) {
    return pega_valor(valor, janela, prompt, antes, casas, fins, _VALOR_formata, kSg, vazio);
}

int _VALOR_pega_c(void *valor, int janela, const char *prompt, const char *texto, int antes, int casas,
                  const uint8_t *fins) {
    // The lambda captures texto by reference and runs inside pega_valor before the entry starts.
    return pega_valor(valor, janela, prompt, antes, casas, fins, _VALOR_formata, kCom,
                      [&](JANELA *j) { pventry::pre_carrega(j, texto); });
}

int _VALOR_pega_csl(void *valor, int janela, const char *texto, int antes, int casas, const uint8_t *fins) {
    return pega_valor(valor, janela, nullptr, antes, casas, fins, _VALOR_formata, kSl,
                      [&](JANELA *j) { pventry::pre_carrega(j, texto); });
}

int _VALOR_pega_i(void *valor, int janela, const char *prompt, int numero, int antes, int casas,
                  const uint8_t *fins) {
    return pega_valor(valor, janela, prompt, antes, casas, fins, _VALOR_formata, kCom,
                      [&](JANELA *j) { _form_inti(j, numero); });
}

int _VALOR_pega_isl(void *valor, int janela, int numero, int antes, int casas, const uint8_t *fins) {
    return pega_valor(valor, janela, nullptr, antes, casas, fins, _VALOR_formata, kSl,
                      [&](JANELA *j) { _form_inti(j, numero); });
}

int _VALOR_pega_v(void *valor, int janela, const char *prompt, const void *quantia, int antes, int casas,
                  const uint8_t *fins) {
    return pega_valor(valor, janela, prompt, antes, casas, fins, _VALOR_formata, kCom,
                      [&](JANELA *j) { _form_vali(j, quantia); });
}

int _VALOR_pega_vsl(void *valor, int janela, const void *quantia, int antes, int casas, const uint8_t *fins) {
    return pega_valor(valor, janela, nullptr, antes, casas, fins, _VALOR_formata, kSl,
                      [&](JANELA *j) { _form_vali(j, quantia); });
}

int _VALOR_pega_form(void *valor, int janela, const char *prompt, int antes, int casas, const uint8_t *fins,
                     ZFORMATADOR formatador) {
    // The same as _VALOR_pega, except that the window shows the amount through the caller's
    // formatter instead of _VALOR_formata.
    return pega_valor(valor, janela, prompt, antes, casas, fins, formatador, kCom, vazio);
}

// Edits the amount into a local buffer and copies it into the window's preload, so g_quantia
// preloads as "123,45". A null amount clears the preload.
void _form_vali(JANELA *janela, const void *quantia) {
    if (janela == nullptr) return;
    if (quantia == nullptr) {
        janela->pre_carregado[0] = '\0';
        return;
    }
    char editado[PVVALUE_TEXTO_EDITA];
    _VALOR_edita(editado, quantia);
    pventry::pre_carrega(janela, editado);
}

long Zintv(int janela, const char *prompt, const void *quantia, int maximo, const uint8_t *fins) {
    JANELA *j = com_quantia(janela, prompt, quantia);
    if (j == nullptr) return 0;
    SINT_comum_int(j, maximo, fins, ZMODO_PROMPT | ZMODO_RECOMECA | ZMODO_LE);
    // The typed text is read in base 10; text without leading digits gives 0.
    return std::strtol(j->texto, nullptr, 10);
}

long Zintvsl(int janela, const void *quantia, int maximo, const uint8_t *fins) {
    JANELA *j = com_quantia(janela, nullptr, quantia);
    if (j == nullptr) return 0;
    SINT_comum_int(j, maximo, fins, ZMODO_RECOMECA | ZMODO_LE);
    return std::strtol(j->texto, nullptr, 10);
}

char *Zcharv(int janela, const char *prompt, const void *quantia, int maximo, const uint8_t *fins) {
    JANELA *j = com_quantia(janela, prompt, quantia);
    if (j == nullptr) return g_vazio;
    // Unlike the integer entries, this adds ZMODO_TEXTO and ZMODO_PONTO, and returns the window's
    // own text buffer, which the next entry on that window overwrites.
    SINT_comum_char(j, maximo, fins, ZMODO_PROMPT | ZMODO_RECOMECA | ZMODO_LE | ZMODO_TEXTO | ZMODO_PONTO);
    return j->texto;
}

char *Zcharvsl(int janela, const void *quantia, int maximo, const uint8_t *fins) {
    JANELA *j = com_quantia(janela, nullptr, quantia);
    if (j == nullptr) return g_vazio;
    SINT_comum_char(j, maximo, fins, ZMODO_RECOMECA | ZMODO_LE | ZMODO_TEXTO | ZMODO_PONTO);
    return j->texto;
}

char *Zmsgv(int janela, const char *prompt, const void *quantia) {
    JANELA *j = com_quantia(janela, prompt, quantia);
    if (j == nullptr) return g_vazio;
    // Without ZMODO_LE no keys are read: it only shows the prompt and the preloaded amount.
    SINT_manip_info(j, ZMODO_PROMPT | ZMODO_RECOMECA);
    return j->texto;
}

// Does not set the prompt; without ZMODO_PROMPT the prompt stays hidden, and the amount alone is
// drawn.
char *Zv(int janela, const void *quantia) {
    JANELA *j = pventry::janela(janela);
    if (j == nullptr) return g_vazio;
    _form_vali(j, quantia);
    SINT_manip_info(j, ZMODO_RECOMECA);
    return j->texto;
}
