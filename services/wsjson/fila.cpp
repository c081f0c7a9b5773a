// The channel's message queues: bounded rings under a mutex, so that received messages may be taken on
// another thread.
#include <cstdlib>

#include "wsjson_internal.h"

namespace pvwsjson {

namespace {

// Holds the mutex for the guard's lifetime, so every return path of the queue functions unlocks
// it.
struct Trava {
    explicit Trava(pthread_mutex_t *m) : m_(m) { pthread_mutex_lock(m_); }
    ~Trava() { pthread_mutex_unlock(m_); }
    pthread_mutex_t *m_;
};

}  // namespace

void libera_conteudo(ZWSJSON_ELEMENTO *e) {
    // Non-negative tam means a plain buffer and negative means a JSON tree; the element ends empty
    // either way.
    if (e->tam >= 0) {
        std::free(e->ptr);
    } else {
        ZJSON_destroi(static_cast<ZJSON *>(e->ptr));
    }
    e->ptr = nullptr;
    e->tam = 0;
}

void fila_cria(Fila *f, int capacidade) {
    pthread_mutex_init(&f->mutex, nullptr);
    // A capacity of zero or less, or a failed calloc, falls back to the embedded array with a
    // capacity of 2; alocado records which, so fila_destroi frees only heap storage.
    f->elementos = capacidade > 0 ? static_cast<ZWSJSON_ELEMENTO *>(
                                        std::calloc(static_cast<size_t>(capacidade), sizeof(ZWSJSON_ELEMENTO)))
                                  : nullptr;
    f->alocado = f->elementos != nullptr;
    if (f->elementos == nullptr) {
        f->elementos = f->embutidos;
        capacidade = 2;
    }
    f->capacidade = capacidade;
    for (ZWSJSON_ELEMENTO &e : f->embutidos) e = ZWSJSON_ELEMENTO{nullptr, 0};
    f->escrita = f->leitura = f->quantos = 0;
}

int fila_poe(Fila *f, const ZWSJSON_ELEMENTO &e) {
    Trava t(&f->mutex);
    // A full queue returns 1 without taking the element, so its content stays the caller's.
    if (f->quantos >= f->capacidade) return 1;
    f->elementos[f->escrita] = e;
    f->escrita = (f->escrita + 1) % f->capacidade;
    ++f->quantos;
    return 0;
}

int fila_tira(Fila *f, ZWSJSON_ELEMENTO *e) {
    Trava t(&f->mutex);
    // An empty queue returns 5 and leaves *e untouched.
    if (f->quantos <= 0) return 5;
    *e = f->elementos[f->leitura];
    // Emptying the slot makes the taker the sole owner, so fila_destroi cannot free it again.
    f->elementos[f->leitura] = ZWSJSON_ELEMENTO{nullptr, 0};
    f->leitura = (f->leitura + 1) % f->capacidade;
    --f->quantos;
    return 0;
}

int fila_quantos(Fila *f) {
    Trava t(&f->mutex);
    return f->quantos;
}

void fila_destroi(Fila *f) {
    {
        Trava t(&f->mutex);
        // Messages never taken are freed oldest first.
        while (f->quantos > 0) {
            libera_conteudo(&f->elementos[f->leitura]);
            f->leitura = (f->leitura + 1) % f->capacidade;
            --f->quantos;
        }
        if (f->alocado) std::free(f->elementos);
        f->elementos = f->embutidos;
        f->alocado = 0;
    }
    // Destroyed only once the guard's scope has ended and released the lock.
    pthread_mutex_destroy(&f->mutex);
}

}  // namespace pvwsjson
