// Vector, set, map and queue of untyped pointers, and their owning variants.
#include "obj_internal.h"

#include <cstdlib>
#include <cstring>

#define ZOB_FONTE "ZContainer"

namespace {

// Growth rule shared by the vector, set, map and queue: an empty container gets 4 slots, and each
// later growth doubles the capacity (4, 8, 16, ...).
uint32_t proxima_capacidade(uint32_t atual) { return atual == 0 ? 4 : atual * 2; }

// ---- vector ----

void vetor_destroi(void *eu) {
    // Frees only the pointer array, never the objects it points to, and zeroes both counters so
    // the vector reads as empty afterwards.
    ZVetor *v = static_cast<ZVetor *>(eu);
    ZliberaMemoria(v->itens);
    v->itens = nullptr;
    v->capacidade = v->contagem = 0;
}

void vetor_que_destroi_destroi(void *eu) {
    ZVetor *v = static_cast<ZVetor *>(eu);
    // Each slot is cleared before its object is released, so the vector never holds a pointer to
    // an object that is being released.
    for (uint32_t i = 0; i < v->contagem; ++i) {
        void *obj = v->itens[i];
        v->itens[i] = nullptr;
        ZliberaObjeto(obj);
    }
}

// ---- set ----

void set_destroi(void *eu) {
    ZSet *s = static_cast<ZSet *>(eu);
    ZliberaMemoria(s->itens);
    s->itens = nullptr;
    s->capacidade = s->contagem = 0;
}

void set_que_destroi_clear(ZSet *s) {
    // Releases every held object in array order, then empties the set; the array and its capacity
    // are kept.
    for (uint32_t i = 0; i < s->contagem; ++i) ZliberaObjeto(reinterpret_cast<void *>(s->itens[i]));
    s->contagem = 0;
}

// Goes through ZSet_clear, which dispatches on the descriptor, so the owning clear above is the
// one that runs and the objects are released.
void set_que_destroi_destroi(void *eu) { ZSet_clear(static_cast<ZSet *>(eu)); }

// First position whose value is not below v.
uint32_t set_posicao(const ZSet *s, uintptr_t v) {
    // Binary lower bound over the ascending, duplicate-free array. With items 10, 20, 30, v = 20
    // gives 1, v = 25 gives 2, and v above every item gives contagem; callers then test itens[pos]
    // == v to tell whether v is present.
    uint32_t lo = 0, hi = s->contagem;
    while (lo < hi) {
        const uint32_t meio = lo + (hi - lo) / 2;
        if (s->itens[meio] < v) lo = meio + 1;
        else hi = meio;
    }
    return lo;
}

// ---- map ----

int compara_chaves(const char *a, const char *b) {
    // Null keys order before every string and equal each other, so a null key never reaches
    // strcmp.
    if (a == nullptr) return b == nullptr ? 0 : -1;
    if (b == nullptr) return 1;
    return std::strcmp(a, b);
}

int compara_entradas(const void *a, const void *b) {
    return compara_chaves(static_cast<const ZMapaEntrada *>(a)->chave, static_cast<const ZMapaEntrada *>(b)->chave);
}

void mapa_destroi(void *eu) {
    ZMapa *m = static_cast<ZMapa *>(eu);
    // Keys are copies owned by the map (see ZMapa_guarda) and are freed here; values are left
    // untouched.
    for (uint32_t i = 0; i < m->contagem; ++i) ZliberaMemoria(m->entradas[i].chave);
    ZliberaMemoria(m->entradas);
    m->entradas = nullptr;
    m->capacidade = m->contagem = 0;
}

void mapa_que_destroi_destroi(void *eu) {
    ZMapa *m = static_cast<ZMapa *>(eu);
    for (uint32_t i = 0; i < m->contagem; ++i) {
        // Same clear-then-release order as the owning vector: the entry no longer refers to the
        // object while it is released.
        void *obj = m->entradas[i].valor;
        m->entradas[i].valor = nullptr;
        ZliberaObjeto(obj);
    }
}

// ---- queue ----

void fila_destroi(void *eu) {
    ZFila *q = static_cast<ZFila *>(eu);
    // All four cursors are reset, so a later ZFila_poe starts again from a fresh buffer.
    ZliberaMemoria(q->buffer);
    q->buffer = nullptr;
    q->capacidade = q->contagem = q->leitura = q->escrita = 0;
}

void fila_que_destroi_destroi(void *eu) {
    ZFila *q = static_cast<ZFila *>(eu);
    while (!ZFila_vazia(q)) ZliberaObjeto(ZFila_tira(q));
}

}  // namespace

extern "C" {
// Each descriptor gives its base type, name, instance size and destructor. The owning variants
// take the plain type as their base and share its size, so one layout serves both; set descriptors
// add the clear routine that ZSet_clear calls.
const ZDefinicaoRtti ZVetor_definicaoRtti = {ZOb_rtti, "ZVetor", sizeof(ZVetor), nullptr, vetor_destroi};
const ZDefinicaoRtti ZVetorQueDestroi_definicaoRtti = {ZVetor_rtti, "ZVetorQueDestroi", sizeof(ZVetor), nullptr,
                                                       vetor_que_destroi_destroi};
const ZDefinicaoRttiSet ZSet_definicaoRtti = {{ZOb_rtti, "ZSet", sizeof(ZSet), nullptr, set_destroi},
                                              pvobj::set_clear};
const ZDefinicaoRttiSet ZSetQueDestroi_definicaoRtti = {
    {ZSet_rtti, "ZSetQueDestroi", sizeof(ZSet), nullptr, set_que_destroi_destroi}, set_que_destroi_clear};
const ZDefinicaoRtti ZMapa_definicaoRtti = {ZOb_rtti, "ZMapa", sizeof(ZMapa), nullptr, mapa_destroi};
const ZDefinicaoRtti ZMapaQueDestroi_definicaoRtti = {ZMapa_rtti, "ZMapaQueDestroi", sizeof(ZMapa), nullptr,
                                                      mapa_que_destroi_destroi};
const ZDefinicaoRtti ZFila_definicaoRtti = {ZOb_rtti, "ZFila", sizeof(ZFila), nullptr, fila_destroi};
const ZDefinicaoRtti ZFilaQueDestroi_definicaoRtti = {ZFila_rtti, "ZFilaQueDestroi", sizeof(ZFila), nullptr,
                                                      fila_que_destroi_destroi};
}

const ZDefinicaoRtti *ZVetor_rtti(void) { return &ZVetor_definicaoRtti; }
const ZDefinicaoRtti *ZVetorQueDestroi_rtti(void) { return &ZVetorQueDestroi_definicaoRtti; }
const ZDefinicaoRtti *ZSet_rtti(void) { return &ZSet_definicaoRtti.rtti; }
const ZDefinicaoRtti *ZSetQueDestroi_rtti(void) { return &ZSetQueDestroi_definicaoRtti.rtti; }
const ZDefinicaoRtti *ZMapa_rtti(void) { return &ZMapa_definicaoRtti; }
const ZDefinicaoRtti *ZMapaQueDestroi_rtti(void) { return &ZMapaQueDestroi_definicaoRtti; }
const ZDefinicaoRtti *ZFila_rtti(void) { return &ZFila_definicaoRtti; }
const ZDefinicaoRtti *ZFilaQueDestroi_rtti(void) { return &ZFilaQueDestroi_definicaoRtti; }

// ---- vector ----

void ZVetor_poe(ZVetor *v, void *p) {
    if (v->contagem + 1 > v->capacidade) {
        const uint32_t nova = proxima_capacidade(v->capacidade);
        // One slot more than the capacity, as the vector has always been laid out.
        v->itens = static_cast<void **>(ZrealocaMemoria(v->itens, (static_cast<size_t>(nova) + 1) * sizeof(void *)));
        v->capacidade = nova;
    }
    v->itens[v->contagem++] = p;
}

int ZVetor_remove(ZVetor *v, void *p) {
    if (v == nullptr) return 0;
    for (uint32_t i = 0; i < v->contagem; ++i) {
        if (v->itens[i] == p) {
            // Only the first occurrence is removed, and later items shift down one slot to keep
            // their order. Returns 1 when found, and 0 when absent or for a null vector.
            std::memmove(v->itens + i, v->itens + i + 1, (v->contagem - i - 1) * sizeof(void *));
            --v->contagem;
            return 1;
        }
    }
    return 0;
}

unsigned int ZVetor_tam(ZVetor *v) { return v != nullptr ? v->contagem : 0; }
ZVetorIt ZVetor_inicio(ZVetor *v) { return v->itens; }
// With no array allocated yet, fim returns nullptr, which equals inicio, so an unallocated vector
// iterates zero times.
ZVetorIt ZVetor_fim(ZVetor *v) { return v->itens != nullptr ? v->itens + v->contagem : nullptr; }
void ZVetorIt_anda(ZVetorIt *it) { ++*it; }
void ZVetorIt_andaParaTras(ZVetorIt *it) { --*it; }

// ---- set ----

namespace pvobj {
// The plain set only forgets its items; the objects and the array's capacity are kept.
void set_clear(ZSet *s) { s->contagem = 0; }
}  // namespace pvobj

void ZSet_poe(ZSet *s, void *p) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    const uint32_t pos = set_posicao(s, v);
    // A pointer already present is ignored, which keeps the array free of duplicates.
    if (pos < s->contagem && s->itens[pos] == v) return;
    if (s->contagem + 1 > s->capacidade) {
        const uint32_t nova = proxima_capacidade(s->capacidade);
        s->itens = static_cast<uintptr_t *>(
            ZrealocaMemoria(s->itens, (static_cast<size_t>(nova) + 1) * sizeof(uintptr_t)));
        s->capacidade = nova;
    }
    // Inserting at the sorted place leaves the array as appending and sorting it again would.
    std::memmove(s->itens + pos + 1, s->itens + pos, (s->contagem - pos) * sizeof(uintptr_t));
    s->itens[pos] = v;
    ++s->contagem;
}

int ZSet_tem(ZSet *s, void *p) {
    if (s == nullptr) return 0;
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    const uint32_t pos = set_posicao(s, v);
    return pos < s->contagem && s->itens[pos] == v ? 1 : 0;
}

int ZSet_remove(ZSet *s, void *p) {
    if (s == nullptr) return 0;
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    const uint32_t pos = set_posicao(s, v);
    if (pos >= s->contagem || s->itens[pos] != v) return 0;
    // Later items shift down one slot, so the array stays in ascending order.
    std::memmove(s->itens + pos, s->itens + pos + 1, (s->contagem - pos - 1) * sizeof(uintptr_t));
    --s->contagem;
    return 1;
}

unsigned int ZSet_tam(ZSet *s) { return s != nullptr ? s->contagem : 0; }
ZSetIt ZSet_inicio(ZSet *s) { return s->itens; }
ZSetIt ZSet_fim(ZSet *s) { return s->itens != nullptr ? s->itens + s->contagem : nullptr; }
void ZSetIt_anda(ZSetIt *it) { ++*it; }

void ZSet_poeTudo(ZSet *s, ZSet *outro) {
    // A null source is treated as empty. Merging a set into itself would add nothing, since every
    // element is already present, so it returns at once.
    if (outro == nullptr || outro == s) return;
    for (uint32_t i = 0; i < outro->contagem; ++i) ZSet_poe(s, reinterpret_cast<void *>(outro->itens[i]));
}

void ZSet_clear(ZSet *s) {
    if (s == nullptr) return;
    // The plain set only resets its count, while the owning set releases each element first.
    pvobj::descritor<ZDefinicaoRttiSet>(s)->clear(s);
}

// ---- map ----

namespace pvobj {
void mapa_ordena(ZMapa *m) {
    // Entries are ordered with compara_chaves, so null keys come first. qsort moves entries, so
    // any ZMapaIt taken earlier may point at a different entry afterwards.
    if (m->contagem > 1) std::qsort(m->entradas, m->contagem, sizeof(ZMapaEntrada), compara_entradas);
}
}  // namespace pvobj

ZMapaIt ZMapa_busca(ZMapa *m, const char *chave) {
    // While sorting is deferred the entries may be unsorted, so lookup reports no entry.
    // ZMapa_recupera then returns nullptr, and ZMapa_guarda appends without checking whether the
    // key is already there.
    if (m == nullptr || m->protelado != 0) return nullptr;
    uint32_t lo = 0, hi = m->contagem;
    while (lo < hi) {
        const uint32_t meio = lo + (hi - lo) / 2;
        const int c = compara_chaves(m->entradas[meio].chave, chave);
        if (c == 0) return m->entradas + meio;
        if (c < 0) lo = meio + 1;
        else hi = meio;
    }
    return nullptr;
}

void ZMapa_guarda(ZMapa *m, const char *chave, void *valor) {
    ZMapaIt e = ZMapa_busca(m, chave);
    if (e != nullptr) {
        // An existing key keeps its stored copy and only its value is replaced; the old value is
        // neither returned nor released.
        e->valor = valor;
        return;
    }
    if (m->contagem >= m->capacidade) {
        const uint32_t nova = proxima_capacidade(m->capacidade);
        m->entradas = static_cast<ZMapaEntrada *>(
            ZrealocaMemoria(m->entradas, static_cast<size_t>(nova) * sizeof(ZMapaEntrada)));
        m->capacidade = nova;
    }
    // The map stores its own copy of the key, so the caller's string may change or go away after
    // the call.
    char *copia = ZduplicaString(chave);
    m->entradas[m->contagem].chave = copia;
    m->entradas[m->contagem].valor = valor;
    ++m->contagem;
    // Each insert appends the entry and then sorts the whole array again. Deferring with
    // ZMapa_protelarOrdenacao skips these sorts during a bulk load and does a single sort when
    // deferral is turned off.
    if (m->protelado == 0) pvobj::mapa_ordena(m);
}

void *ZMapa_recupera(ZMapa *m, const char *chave) {
    ZMapaIt e = ZMapa_busca(m, chave);
    return e != nullptr ? e->valor : nullptr;
}

void ZMapa_remove(ZMapa *m, const char *chave) {
    ZMapaIt e = ZMapa_busca(m, chave);
    if (e == nullptr) return;
    // Frees the key copy but not the value; later entries move down one place, which keeps the
    // order.
    ZliberaMemoria(e->chave);
    const size_t depois = static_cast<size_t>(m->entradas + m->contagem - (e + 1));
    std::memmove(e, e + 1, depois * sizeof(ZMapaEntrada));
    --m->contagem;
}

void ZMapa_protelarOrdenacao(ZMapa *m, int protelar) {
    m->protelado = protelar != 0 ? 1 : 0;
    if (protelar == 0) pvobj::mapa_ordena(m);
}

void ZMapa_ordena(ZMapa *m) { pvobj::mapa_ordena(m); }
unsigned int ZMapa_tam(ZMapa *m) { return m != nullptr ? m->contagem : 0; }
int ZMapa_estaVazio(ZMapa *m) { return ZMapa_tam(m) == 0 ? 1 : 0; }
ZMapaIt ZMapa_inicio(ZMapa *m) { return m->entradas; }
ZMapaIt ZMapa_fim(ZMapa *m) { return m->entradas != nullptr ? m->entradas + m->contagem : nullptr; }
void ZMapaIt_anda(ZMapaIt *it) { ++*it; }
const char *ZMapaIt_getChave(ZMapaIt it) { return it->chave; }
void *ZMapaIt_getValor(ZMapaIt it) { return it->valor; }

// ---- queue ----

void ZFila_poe(ZFila *q, void *p) {
    if (q->contagem == q->capacidade) {
        const uint32_t nova = proxima_capacidade(q->capacidade);
        void **buffer = static_cast<void **>(ZalocaMemoria(static_cast<size_t>(nova) * sizeof(void *)));
        // Copies the live items, in read order, to the start of the new buffer. For example, with
        // capacity 4 and leitura 2, old slots 2, 3, 0, 1 become new slots 0 to 3; leitura is then
        // 0 and escrita 4, in a capacity of 8.
        for (uint32_t i = 0; i < q->contagem; ++i) buffer[i] = q->buffer[(q->leitura + i) % q->capacidade];
        ZliberaMemoria(q->buffer);
        q->buffer = buffer;
        q->capacidade = nova;
        q->leitura = 0;
        q->escrita = q->contagem;
    }
    // After the last slot is written, escrita can equal the capacity; it wraps to 0 only when the
    // next item arrives.
    if (q->escrita >= q->capacidade) q->escrita = 0;
    q->buffer[q->escrita++] = p;
    ++q->contagem;
}

void *ZFila_tira(ZFila *q) {
    // An empty queue returns nullptr, which cannot be told apart from a stored null pointer.
    if (q->contagem == 0) return nullptr;
    // The read cursor wraps lazily, in the same way as escrita in ZFila_poe.
    if (q->leitura >= q->capacidade) q->leitura = 0;
    void *p = q->buffer[q->leitura++];
    --q->contagem;
    return p;
}

int ZFila_vazia(ZFila *q) { return q->contagem == 0 ? 1 : 0; }
