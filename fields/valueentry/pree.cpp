// Keyboard entry of fixed-width integers: the pree loop and the pree, pega_numerao and pega families.
#include "pvvalueentry.h"

#include "entry_internal.h"
#include "valueentry_internal.h"

#include <cstring>

// Every pree and pega_numerao call passes this window to pventry::janela. The _Npega calls take
// their own window instead.
int pree_janela = 0;

namespace {

// casas is clamped to 0..kMaxCasas before any entry.
constexpr int kMaxCasas = 29;

int limita(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }

// The typed number fits n bytes: its 8-byte reading holds all of it and nothing above the low n bytes.
bool cabe(const uint8_t *v8, int n, const char *texto, int casas) {
    // The value fits only if every byte above the low n bytes is zero.
    for (int i = n; i < 8; ++i)
        if (v8[i] != 0) return false;
    // If the 8-byte reading lost digits, as for 2^64 typed on 8 bytes, its text no longer equals
    // the typed digits scaled to casas decimals, and the entry is rejected.
    char lido[PVVALUE_TEXTO_BIN8];
    _8toa(lido, v8);
    return pventry::digitos_escalados(texto, casas) == lido;
}

// Writes v8 with casas implied decimals as the preload; 1250 with 2 decimals gives "12.50".
void texto_do_valor(JANELA *j, const uint8_t *v8, int casas) {
    char t[PVVALUE_TEXTO_CARAC];
    _8toafixo(t, v8, casas);
    pventry::pre_carrega(j, t);
}

// Runs the entry until the typed number fits n bytes, then stores its 8 bytes. Ending with nothing typed keeps
// the value when mantem_vazio, else stores 0.
int laco(JANELA *j, const char *prompt, uint8_t *v8, int maximo, int casas, const uint8_t *fins, int n, int extra,
         bool mantem_vazio) {
    // Each pass sets up the window again before SINT_manip_info. max_antes takes the digits left
    // of the point, so maximo 6 with casas 2 allows 4 before the point and 2 after. The point key
    // is enabled only when there are decimals.
    for (;;) {
        j->prompt = prompt != nullptr ? prompt : "";
        j->formatador = Zformint;
        j->teclas_fim = fins;
        j->max_antes = pvvalueentry::byte(maximo - casas);
        j->max_depois = pvvalueentry::byte(casas);
        const int modo = ZMODO_PROMPT | ZMODO_RECOMECA | ZMODO_LE | (casas > 0 ? ZMODO_PONTO : 0) | extra;
        SINT_manip_info(j, modo);
        // When the first key was the end key and mantem_vazio is set, v8 is left as it was. The
        // pega path clears mantem_vazio, so an empty entry is read, and the tests show it stores
        // 0.
        if (mantem_vazio && tecinic == tecfim) return tecfim;
        uint8_t novo[8];
        _ato8fixo(novo, j->texto, casas);
        // v8 is written only on a fitting number. Otherwise the loop runs the entry again with the
        // same settings.
        if (cabe(novo, n, j->texto, casas)) {
            std::memcpy(v8, novo, sizeof novo);
            return tecfim;
        }
    }
}

enum class Pre { valor, oculto, texto };

// Works on a local 8-byte copy and writes all 8 bytes back, changed or not. A missing window or
// value returns tecfim without any entry. An n outside 1..8 is treated as 8.
int numerao(const char *prompt, void *valor8, const char *texto, int maximo, int casas, const uint8_t *fins, int n,
            Pre pre) {
    JANELA *j = pventry::janela(pree_janela);
    if (j == nullptr || valor8 == nullptr) return tecfim;
    casas = limita(casas, 0, kMaxCasas);
    if (n < 1 || n > 8) n = 8;
    uint8_t v8[8];
    std::memcpy(v8, valor8, sizeof v8);
    switch (pre) {
    case Pre::valor: texto_do_valor(j, v8, casas); break;
    case Pre::oculto: j->pre_carregado[0] = '\0'; break;
    case Pre::texto: pventry::pre_carrega(j, texto); break;
    }
    // Only the hidden preload adds ZMODO_OCULTO.
    const int r = laco(j, prompt, v8, maximo, casas, fins, n, pre == Pre::oculto ? ZMODO_OCULTO : 0, true);
    std::memcpy(valor8, v8, sizeof v8);
    return r;
}

// Widens the N-byte field to 8 zero-filled bytes and checks the fit against N. It copies back only
// N bytes, so memory past the field is never written. zera stores 0 first, so an entry ended by
// its first key leaves 0 rather than the old value.
template <int N>
int pree(const char *prompt, const char *texto, int maximo, int casas, void *valor, const uint8_t *fins, Pre pre,
         bool zera) {
    if (valor == nullptr) return tecfim;
    if (zera) std::memset(valor, 0, N);
    uint8_t v8[8] = {};
    std::memcpy(v8, valor, N);
    const int r = numerao(prompt, v8, texto, maximo, casas, fins, N, pre);
    std::memcpy(valor, v8, N);
    return r;
}

// Same widening as pree, in the caller's window, with no decimals and the value as preload. With
// mantem_vazio false, an entry with nothing typed is read as typed rather than kept.
template <int N>
int pega(void *valor, int janela, const char *prompt, int maximo, const uint8_t *fins) {
    JANELA *j = pventry::janela(janela);
    if (j == nullptr || valor == nullptr) return tecfim;
    uint8_t v8[8] = {};
    std::memcpy(v8, valor, N);
    texto_do_valor(j, v8, 0);
    const int r = laco(j, prompt, v8, maximo, 0, fins, N, 0, false);
    std::memcpy(valor, v8, N);
    return r;
}

}  // namespace

int pega_numerao(const char *prompt, void *valor8, int maximo, int casas, const uint8_t *fins, int n) {
    return numerao(prompt, valor8, nullptr, maximo, casas, fins, n, Pre::valor);
}

int pega_numerao_sg(const char *prompt, void *valor8, int maximo, int casas, const uint8_t *fins, int n) {
    return numerao(prompt, valor8, nullptr, maximo, casas, fins, n, Pre::oculto);
}

int pega_numerao_c(const char *prompt, void *valor8, const char *texto, int maximo, int casas, const uint8_t *fins,
                   int n) {
    return numerao(prompt, valor8, texto, maximo, casas, fins, n, Pre::texto);
}

// Seven entry points per width. bfixo takes casas and byte uses 0, z_ zeroes first, _c preloads
// texto, _sg hides the entry, and _Npega runs in a given window.
#define PVVALUEENTRY_DEFINE(N)                                                                                 \
    int pree_##N##bfixo(const char *prompt, int maximo, int casas, void *valor, const uint8_t *fins) {         \
        return pree<N>(prompt, nullptr, maximo, casas, valor, fins, Pre::valor, false);                        \
    }                                                                                                          \
    int pree_z_##N##bfixo(const char *prompt, int maximo, int casas, void *valor, const uint8_t *fins) {       \
        return pree<N>(prompt, nullptr, maximo, casas, valor, fins, Pre::valor, true);                         \
    }                                                                                                          \
    int pree_##N##bfixo_c(const char *prompt, const char *texto, int maximo, int casas, void *valor,          \
                          const uint8_t *fins) {                                                               \
        return pree<N>(prompt, texto, maximo, casas, valor, fins, Pre::texto, false);                          \
    }                                                                                                          \
    int pree_##N##byte(const char *prompt, int maximo, void *valor, const uint8_t *fins) {                     \
        return pree<N>(prompt, nullptr, maximo, 0, valor, fins, Pre::valor, false);                            \
    }                                                                                                          \
    int pree_z_##N##byte(const char *prompt, int maximo, void *valor, const uint8_t *fins) {                   \
        return pree<N>(prompt, nullptr, maximo, 0, valor, fins, Pre::valor, true);                             \
    }                                                                                                          \
    int pree_##N##byte_sg(const char *prompt, int maximo, void *valor, const uint8_t *fins) {                  \
        return pree<N>(prompt, nullptr, maximo, 0, valor, fins, Pre::oculto, false);                           \
    }                                                                                                          \
    int _##N##pega(void *valor, int janela, const char *prompt, int maximo, const uint8_t *fins) {             \
        return pega<N>(valor, janela, prompt, maximo, fins);                                                   \
    }
PVVALUEENTRY_DEFINE(1)
PVVALUEENTRY_DEFINE(2)
PVVALUEENTRY_DEFINE(3)
PVVALUEENTRY_DEFINE(4)
PVVALUEENTRY_DEFINE(5)
PVVALUEENTRY_DEFINE(6)
PVVALUEENTRY_DEFINE(7)
PVVALUEENTRY_DEFINE(8)
