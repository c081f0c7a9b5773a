// The per-size table of conversions and the keyboard entry of the wide decimal quantities.
#include "pvfieldentry.h"

#include "entry_internal.h"
#include "pvvalue.h"
#include "pvvalueentry.h"

#include <cstring>

namespace {

// The narrow parses return nothing; the table's slot returns 0 for them.
#define PVFIELDENTRY_ESTREITO(N)                                                                               \
    int ato##N##fixo(void *destino, const char *texto, int casas) {                                            \
        _ato##N##fixo(destino, texto, casas);                                                                  \
        return 0;                                                                                              \
    }
// Sizes 1 to 7 wrap their narrow parse so that every table slot has the same int-returning
// signature as size 8 and the wide quantities.
PVFIELDENTRY_ESTREITO(1)
PVFIELDENTRY_ESTREITO(2)
PVFIELDENTRY_ESTREITO(3)
PVFIELDENTRY_ESTREITO(4)
PVFIELDENTRY_ESTREITO(5)
PVFIELDENTRY_ESTREITO(6)
PVFIELDENTRY_ESTREITO(7)
#undef PVFIELDENTRY_ESTREITO

#define PVFIELDENTRY_BIN(N) {ato##N##fixo, _##N##toafixo, BIN##N##_compara}
#define PVFIELDENTRY_BINQ(N) {BINQ##N##_atob_fixo, BINQ##N##_btoafixo, BINQ##N##_compara}

const MISTERBIN kTabela[22] = {
    PVFIELDENTRY_BIN(1),   PVFIELDENTRY_BIN(1),   PVFIELDENTRY_BIN(2),   PVFIELDENTRY_BIN(3),
    PVFIELDENTRY_BIN(4),   PVFIELDENTRY_BIN(5),   PVFIELDENTRY_BIN(6),   PVFIELDENTRY_BIN(7),
    {_ato8fixo, _8toafixo, BIN8_compara},
    PVFIELDENTRY_BINQ(9),  PVFIELDENTRY_BINQ(10), PVFIELDENTRY_BINQ(11), PVFIELDENTRY_BINQ(12),
    PVFIELDENTRY_BINQ(13), PVFIELDENTRY_BINQ(14), PVFIELDENTRY_BINQ(15), PVFIELDENTRY_BINQ(16),
    PVFIELDENTRY_BINQ(17), PVFIELDENTRY_BINQ(18), PVFIELDENTRY_BINQ(19), PVFIELDENTRY_BINQ(20),
    PVFIELDENTRY_BINQ(21),
};
#undef PVFIELDENTRY_BIN
#undef PVFIELDENTRY_BINQ

using Atob = int (*)(void *, const char *);
using Btoa = char *(*)(char *, const void *);

// The entry takes at most the digits the width keeps, so a typed quantity is never stored cut.
int binq_pree(int n, Atob atob, Btoa btoa, const char *prompt, int maximo, void *valor, const uint8_t *fins,
              bool zera) {
    // Without a window or a quantity, nothing is read and the current tecinic is returned.
    JANELA *j = pventry::janela(pree_janela);
    if (j == nullptr || valor == nullptr) return tecinic;
    // Clearing happens before the quantity's text is built, so the window is preloaded with zero.
    if (zera) std::memset(valor, 0, static_cast<size_t>(n));
    char texto[PVFIELDS_DIGITOS_BINQ21 + 4];
    // Editing starts from the quantity's current text.
    pventry::pre_carrega(j, btoa(texto, valor));
    j->prompt = prompt != nullptr ? prompt : "";
    // The caller's maximum is lowered to the width's capacity: if the capacity were 20, a maximo
    // of 30 would become 20, so a typed number can never need more digits than the width stores.
    const int capacidade = ZBINARIO_max_digitos_decimais(n);
    SINT_comum_int(j, maximo < capacidade ? maximo : capacidade, fins, ZMODO_PROMPT | ZMODO_RECOMECA | ZMODO_LE);
    // An end key as the first key leaves the quantity untouched; its text is not parsed back.
    if (tecinic == tecfim) return tecinic;
    // Otherwise the typed text is parsed into the quantity, and the width's own atob result is
    // returned.
    return atob(valor, j->texto);
}

}  // namespace

// Any n outside 1..21 maps to slot 1; for example 0, 22 and -5 all return &kTabela[1], so slot 0
// is never handed out.
const MISTERBIN *MISTERBIN_getBin(int n) { return &kTabela[n >= 1 && n <= 21 ? n : 1]; }

// The two forms of each width differ only in whether the quantity is cleared before its text is
// shown.
#define PVFIELDENTRY_DEFINE(N)                                                                                 \
    int BINQ##N##_pree(const char *prompt, int maximo, void *valor, const uint8_t *fins) {                    \
        return binq_pree(N, BINQ##N##_atob, BINQ##N##_btoa, prompt, maximo, valor, fins, false);               \
    }                                                                                                          \
    int BINQ##N##_pree_z(const char *prompt, int maximo, void *valor, const uint8_t *fins) {                  \
        return binq_pree(N, BINQ##N##_atob, BINQ##N##_btoa, prompt, maximo, valor, fins, true);                \
    }
// Only widths 9 to 21 get an entry here.
PVFIELDENTRY_DEFINE(9)
PVFIELDENTRY_DEFINE(10)
PVFIELDENTRY_DEFINE(11)
PVFIELDENTRY_DEFINE(12)
PVFIELDENTRY_DEFINE(13)
PVFIELDENTRY_DEFINE(14)
PVFIELDENTRY_DEFINE(15)
PVFIELDENTRY_DEFINE(16)
PVFIELDENTRY_DEFINE(17)
PVFIELDENTRY_DEFINE(18)
PVFIELDENTRY_DEFINE(19)
PVFIELDENTRY_DEFINE(20)
PVFIELDENTRY_DEFINE(21)
