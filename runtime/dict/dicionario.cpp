// The dictionary itself: entries kept sorted by key, lookups by binary search, options and walking.
#include "pvdict.h"

#include "dict_internal.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Capacity of the first allocation. abre_espaco doubles it from here, so capacity runs 8, 16, 32
// and so on.
constexpr int kEspacoInicial = 8;

// Folds only the ASCII capitals 'A'..'Z' by adding 32 (so 'A' 65 becomes 'a' 97). Every other
// byte, including those above 127, is returned unchanged.
unsigned char minuscula(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// strcmp order, or the C library's case-insensitive order (ASCII letters folded to lower case).
int compara(std::string_view a, std::string_view b, bool sem_caixa) {
    // Bytes are compared unsigned up to the shorter length, and a key that is a prefix of the
    // other sorts first ("ab" before "abc"). Without sem_caixa, 'B' (66) sorts before 'a' (97).
    // With it, "B" is compared as 'b' and so sorts after "a".
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (sem_caixa) {
            ca = minuscula(ca);
            cb = minuscula(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool sem_caixa(const ZDIC *d) { return (d->opcoes & ZDIC_OPC_SEM_CAIXA) != 0; }

// Sorting is lazy. Only ZDIC_muda_opcoes sets precisa_ordenar, and guarda inserts each new entry
// at its sorted place, so the array is re-sorted only once after a change of comparison.
void ordena(ZDIC *d) {
    if (!d->precisa_ordenar) return;
    const bool sc = sem_caixa(d);
    std::sort(d->itens, d->itens + d->n,
              [sc](const ZDIC_ITEM &a, const ZDIC_ITEM &b) { return compara(a.chave, b.chave, sc) < 0; });
    d->precisa_ordenar = false;
}

// The first entry whose key is not below chave.
int posicao(ZDIC *d, std::string_view chave) {
    // The binary search below relies on the current order, so the array is sorted first. Every
    // lookup and insertion passes through here.
    ordena(d);
    const bool sc = sem_caixa(d);
    int baixo = 0;
    // The search keeps a half-open range [baixo, alto) and returns a value in 0..n, where n means
    // every key is below chave. For keys "a","c","e" and chave "d": meio 1 gives "c" < "d", so
    // baixo becomes 2. Then meio 2 gives "e", which is not below, so alto becomes 2. The result 2
    // is where "d" would be inserted.
    int alto = d->n;
    while (baixo < alto) {
        const int meio = baixo + (alto - baixo) / 2;
        if (compara(d->itens[meio].chave, chave, sc) < 0) {
            baixo = meio + 1;
        } else {
            alto = meio;
        }
    }
    return baixo;
}

// The cached clear value is always zeroed, because sempre is true. The key and value are zeroed
// only when ZDIC_OPC_APAGA is set.
void libera_item(const ZDIC *d, ZDIC_ITEM *item) {
    pvdict::libera(d, item->chave);
    pvdict::libera(d, item->valor);
    pvdict::libera(d, item->decript, true);
}

// Frees the texts, then shifts the n-i-1 later entries down one slot so the order holds. After
// this, a pointer to item or to any later entry refers to a different entry.
void tira(ZDIC *d, ZDIC_ITEM *item) {
    libera_item(d, item);
    const int i = static_cast<int>(item - d->itens);
    std::memmove(item, item + 1, sizeof(ZDIC_ITEM) * static_cast<size_t>(d->n - i - 1));
    --d->n;
}

bool abre_espaco(ZDIC *d) {
    if (d->n < d->espaco) return true;
    // Doubling past INT_MAX / 2 would overflow int, so growth is refused there and the store
    // fails.
    if (d->espaco > INT_MAX / 2) return false;
    const int espaco = d->espaco == 0 ? kEspacoInicial : d->espaco * 2;
    // realloc leaves the old block in place when it fails, so d->itens stays usable and only the
    // growth is refused.
    void *itens = std::realloc(d->itens, sizeof(ZDIC_ITEM) * static_cast<size_t>(espaco));
    if (itens == nullptr) return false;
    d->itens = static_cast<ZDIC_ITEM *>(itens);
    d->espaco = espaco;
    return true;
}

}  // namespace

std::string_view pvdict::apara(std::string_view texto) {
    while (!texto.empty() && eh_espaco(texto.front())) texto.remove_prefix(1);
    while (!texto.empty() && eh_espaco(texto.back())) texto.remove_suffix(1);
    return texto;
}

std::string_view pvdict::chave_normal(const ZDIC *d, const char *chave) {
    // Both branches return a view into the caller's string. Trimming only narrows the view, so the
    // result lives only as long as chave.
    return (d->opcoes & ZDIC_OPC_CHAVE_EXATA) != 0 ? std::string_view(chave) : apara(chave);
}

void pvdict::libera(const ZDIC *d, char *texto, bool sempre) {
    if (texto == nullptr) return;
    // Only the strlen bytes are zeroed; the terminator stays as it was.
    if (sempre || (d->opcoes & ZDIC_OPC_APAGA) != 0) explicit_bzero(texto, std::strlen(texto));
    std::free(texto);
}

char *pvdict::copia(std::string_view texto) {
    char *c = static_cast<char *>(std::malloc(texto.size() + 1));
    if (c == nullptr) return nullptr;
    std::memcpy(c, texto.data(), texto.size());
    c[texto.size()] = '\0';
    return c;
}

ZDIC_ITEM *pvdict::procura(ZDIC *d, std::string_view chave) {
    const int i = posicao(d, chave);
    // posicao gives only the first key not below chave, so an equal comparison is still needed to
    // confirm a match.
    if (i < d->n && compara(d->itens[i].chave, chave, sem_caixa(d)) == 0) return &d->itens[i];
    return nullptr;
}

int pvdict::guarda(ZDIC *d, std::string_view chave, std::string_view valor) {
    const int i = posicao(d, chave);
    // On a match, the new copy is made before the old value is freed, so a failed copy leaves the
    // entry untouched. The stored key spelling is kept: in a case-insensitive dictionary, storing
    // "BaSe" replaces the value under "base".
    if (i < d->n && compara(d->itens[i].chave, chave, sem_caixa(d)) == 0) {
        ZDIC_ITEM &item = d->itens[i];
        char *novo = copia(valor);
        if (novo == nullptr) return 0;
        libera(d, item.valor);
        libera(d, item.decript, true);  // it no longer matches the value
        item.valor = novo;
        item.decript = nullptr;
        return 1;
    }
    // Capacity is secured before any copy is made. Growing may move itens, which is why i is kept
    // as an index rather than a pointer.
    if (!abre_espaco(d)) return 0;
    char *k = copia(chave);
    char *v = copia(valor);
    if (k == nullptr || v == nullptr) {
        std::free(k);
        libera(d, v);
        return 0;
    }
    // Opens slot i by moving the n-i entries above it up one place. When i equals n, zero bytes
    // move.
    std::memmove(&d->itens[i + 1], &d->itens[i], sizeof(ZDIC_ITEM) * static_cast<size_t>(d->n - i));
    d->itens[i] = ZDIC_ITEM{k, v, nullptr};
    ++d->n;
    return 1;
}

ZDIC *ZDIC_constroi(void) {
    // calloc yields n 0, espaco 0, itens NULL, options 0 and precisa_ordenar false. The first
    // store allocates 8 slots.
    auto *d = static_cast<ZDIC *>(std::calloc(1, sizeof(ZDIC)));
    if (d != nullptr) d->versao_cript = ZDIC_VERSAO_CRIPT;
    return d;
}

void ZDIC_destroi(ZDIC *d) {
    if (d == nullptr) return;
    for (int i = 0; i < d->n; ++i) libera_item(d, &d->itens[i]);
    std::free(d->itens);
    std::free(d->texto_cript);
    std::free(d);
}

int ZDIC_muda_opcoes(ZDIC *d, int opcoes) {
    if (d == nullptr) return 0;
    // Only a change of the SEM_CAIXA bit alters the order, so only that bit marks the array for
    // re-sorting. For example, going from 0 to 1 gives (0 ^ 1) & 1 == 1.
    if ((d->opcoes ^ opcoes) & ZDIC_OPC_SEM_CAIXA) d->precisa_ordenar = true;
    d->opcoes = opcoes;
    return d->opcoes;
}

int ZDIC_guarda(ZDIC *d, const char *chave, const char *valor) {
    if (d == nullptr || chave == nullptr) return 0;
    const std::string_view k = pvdict::chave_normal(d, chave);
    if (valor == nullptr) {
        // A NULL valor deletes, and the call reports 1 whether the key existed or not.
        if (ZDIC_ITEM *item = pvdict::procura(d, k)) tira(d, item);
        return 1;
    }
    return pvdict::guarda(d, k, valor);
}

const char *ZDIC_recupera(ZDIC *d, const char *chave) {
    if (d == nullptr || chave == nullptr) return nullptr;
    const ZDIC_ITEM *item = pvdict::procura(d, pvdict::chave_normal(d, chave));
    // The pointer belongs to the entry and no longer holds once that entry is replaced or removed.
    return item != nullptr ? item->valor : nullptr;
}

int ZDIC_remove(ZDIC *d, const char *chave) {
    if (d == nullptr || chave == nullptr) return 0;
    ZDIC_ITEM *item = pvdict::procura(d, pvdict::chave_normal(d, chave));
    if (item == nullptr) return 0;
    tira(d, item);
    return 1;
}

ZDIC_ITEM *ZDIC_inicio(ZDIC *d) {
    if (d == nullptr) return nullptr;
    // Sorts before returning the start, so a walk follows the current key order. ZDIC_fim does not
    // sort, so ZDIC_inicio must be called first. With NULL, both return NULL and a walk runs zero
    // times.
    ordena(d);
    return d->itens;
}

ZDIC_ITEM *ZDIC_fim(ZDIC *d) { return d != nullptr ? d->itens + d->n : nullptr; }

void ZDIC_IT_anda(ZDIC_ITEM **posicao) {
    // No bounds check is made here; the caller stops by comparing with ZDIC_fim.
    if (posicao != nullptr && *posicao != nullptr) ++*posicao;
}

const char *ZDIC_IT_getChave(const ZDIC_ITEM *item) { return item != nullptr ? item->chave : nullptr; }
const char *ZDIC_IT_getValor(const ZDIC_ITEM *item) { return item != nullptr ? item->valor : nullptr; }
const char *ZDIC_IT_getDecript(const ZDIC_ITEM *item) { return item != nullptr ? item->decript : nullptr; }

int ZDIC_tam(const ZDIC *d) { return d != nullptr ? d->n : 0; }

// NULL counts as empty because ZDIC_tam returns 0 for it.
int ZDIC_estaVazio(const ZDIC *d) { return ZDIC_tam(d) == 0 ? 1 : 0; }

void ZDIC_dump(void) {}
