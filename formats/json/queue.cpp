// FILAJSON: a bounded first-in first-out queue of JSON trees shared between threads under one mutex.
#include "pvjson.h"

#include <pthread.h>

#include <cstdlib>

// A ring of capacidade slots. escrita is the next slot to fill, leitura holds the oldest tree, and
// quantos is the count, with both indexes wrapping by % capacidade. slots points to the heap array
// when dona_dos_slots is 1, else to the two reserva slots.
struct FILAJSON {
    int escrita;
    int leitura;
    int quantos;
    int capacidade;
    int dona_dos_slots;
    ZJSON *reserva[2];
    ZJSON **slots;
    pthread_mutex_t mutex;
};

namespace {

// Holds the queue's mutex for its scope, so every early return unlocks. Copying is barred so that
// the mutex is unlocked exactly once.
class Trava {
public:
    explicit Trava(FILAJSON *fila) : mutex_(&fila->mutex) { pthread_mutex_lock(mutex_); }
    ~Trava() { pthread_mutex_unlock(mutex_); }
    Trava(const Trava &) = delete;
    Trava &operator=(const Trava &) = delete;

private:
    pthread_mutex_t *mutex_;
};

}  // namespace

FILAJSON *FILAJSON_cria(int capacidade) {
    auto *fila = static_cast<FILAJSON *>(std::calloc(1, sizeof(FILAJSON)));
    if (fila == nullptr) return nullptr;
    if (pthread_mutex_init(&fila->mutex, nullptr) != 0) {
        std::free(fila);
        return nullptr;
    }
    Trava trava(fila);
    // A capacidade of 0 or less leaves capacidade at 0 on the reserva slots. Every FILAJSON_poe
    // then answers FILAJSON_CHEIA.
    fila->capacidade = capacidade > 0 ? capacidade : 0;
    fila->slots = fila->reserva;
    if (fila->capacidade > 0) {
        // calloc zeroes the slots, so FILAJSON_destroi can pass every slot to ZJSON_destroi.
        auto *slots = static_cast<ZJSON **>(std::calloc(static_cast<size_t>(fila->capacidade), sizeof(ZJSON *)));
        if (slots != nullptr) {
            fila->slots = slots;
            fila->dona_dos_slots = 1;
        } else {
            fila->capacidade = 2;
        }
    }
    return fila;
}

int FILAJSON_poe(FILAJSON *fila, const ZJSON *arvore) {
    if (fila == nullptr) return FILAJSON_NULA;
    if (arvore == nullptr) return FILAJSON_OK;
    Trava trava(fila);
    if (fila->quantos >= fila->capacidade) return FILAJSON_CHEIA;
    // The copy is made under the lock, so the fullness test and the store happen as one step.
    ZJSON *copia = ZJSON_cria_copia(arvore);
    if (copia == nullptr) return FILAJSON_SEM_MEMORIA;
    fila->slots[fila->escrita] = copia;
    // With capacidade 3, an escrita of 2 wraps to 0.
    fila->escrita = (fila->escrita + 1) % fila->capacidade;
    ++fila->quantos;
    return FILAJSON_OK;
}

ZJSON *FILAJSON_proximo(FILAJSON *fila) {
    if (fila == nullptr) return nullptr;
    Trava trava(fila);
    if (fila->quantos == 0) return nullptr;
    ZJSON *arvore = fila->slots[fila->leitura];
    // Clearing the slot keeps FILAJSON_destroi from freeing a tree the caller now owns.
    fila->slots[fila->leitura] = nullptr;
    fila->leitura = (fila->leitura + 1) % fila->capacidade;
    --fila->quantos;
    return arvore;
}

ZJSON *FILAJSON_copia_primeiro(FILAJSON *fila) {
    if (fila == nullptr) return nullptr;
    Trava trava(fila);
    // Copying under the lock keeps FILAJSON_proximo from handing the tree out in the middle of the
    // copy.
    return fila->quantos == 0 ? nullptr : ZJSON_cria_copia(fila->slots[fila->leitura]);
}

int FILAJSON_quantos(FILAJSON *fila) {
    if (fila == nullptr) return 0;
    Trava trava(fila);
    return fila->quantos;
}

void FILAJSON_destroi(FILAJSON *fila) {
    if (fila == nullptr) return;
    // Takes no lock. It visits every slot, and the empty ones are null.
    for (int i = 0; i < fila->capacidade; ++i) ZJSON_destroi(fila->slots[i]);
    if (fila->dona_dos_slots) std::free(fila->slots);
    pthread_mutex_destroy(&fila->mutex);
    std::free(fila);
}
