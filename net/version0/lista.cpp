// Sorted, locked lists of module records and the process-wide list.
#include <pthread.h>

#include <cstdlib>

#include "versao0_interno.h"

// A singly linked node. The list keeps one as its head, so inserting before the first record works
// the same as inserting after any node.
struct NoVersao {
    ZVERSMOD *modulo;  // null in the head node
    NoVersao *proximo;
};

struct ZVERSLIST {
    // Set by every successful insert and by a check that finds a record older; cleared only by
    // ZVERSLIST_mudou with limpa.
    int mudou;
    NoVersao cabeca;
    pthread_mutex_t trava;  // recursive: a visitor may ask the list again
};

namespace {

// Holds the list's lock for the lifetime of the object, so every return path, early ones included,
// unlocks.
class Trava {
public:
    explicit Trava(ZVERSLIST *l) : l_(l) { pthread_mutex_lock(&l_->trava); }
    ~Trava() { pthread_mutex_unlock(&l_->trava); }
    Trava(const Trava &) = delete;
    Trava &operator=(const Trava &) = delete;

private:
    ZVERSLIST *l_;
};

ZVERSLIST *lista_global = nullptr;
// Guards the making and the release of the process-wide list, so two first calls cannot race.
pthread_mutex_t trava_global = PTHREAD_MUTEX_INITIALIZER;

// Makes the process-wide list on the first call and hands it out. Making it under trava_global
// ensures only one list is made.
ZVERSLIST *global() {
    pthread_mutex_lock(&trava_global);
    if (lista_global == nullptr && (lista_global = ZVERSLIST_cria()) != nullptr) {
        static const char kNome[] = "libpvversion0";
        static const char kVersao[] = "1.0.0";
        const ZVERSMOD_PAR tabela[] = {{ZVERSMOD_NOME, kNome}, {ZVERSMOD_VERSAO, kVersao}};
        ZVERSMOD *m = ZVERSMOD_cria();
        // When the library's own record cannot be built or inserted, it is destroyed and the list
        // exists without it.
        if (m != nullptr && (ZVERSMOD_salva_tabela(m, tabela, 2) != 0 || !ZVERSLIST_inseriu_um(lista_global, m))) {
            ZVERSMOD_destroi(m);
        }
    }
    ZVERSLIST *l = lista_global;
    pthread_mutex_unlock(&trava_global);
    return l;
}

}  // namespace

ZVERSLIST *ZVERSLIST_cria(void) {
    // calloc leaves the changed flag at 0 and the head without a successor, so a new list is empty
    // and unchanged.
    ZVERSLIST *l = static_cast<ZVERSLIST *>(std::calloc(1, sizeof(ZVERSLIST)));
    if (l == nullptr) return nullptr;
    pthread_mutexattr_t atributos;
    pthread_mutexattr_init(&atributos);
    // Recursive, so a visitor running under the lock can call list functions on the same list from
    // the same thread without deadlock.
    pthread_mutexattr_settype(&atributos, PTHREAD_MUTEX_RECURSIVE);
    const int rc = pthread_mutex_init(&l->trava, &atributos);
    pthread_mutexattr_destroy(&atributos);
    if (rc != 0) {
        std::free(l);
        return nullptr;
    }
    return l;
}

// Takes no lock, so no other call may be using the list while it is destroyed.
void ZVERSLIST_destroi(ZVERSLIST *l) {
    if (l == nullptr) return;
    for (NoVersao *n = l->cabeca.proximo; n != nullptr;) {
        NoVersao *seguinte = n->proximo;
        ZVERSMOD_destroi(n->modulo);
        std::free(n);
        n = seguinte;
    }
    pthread_mutex_destroy(&l->trava);
    std::free(l);
}

int ZVERSLIST_inseriu_um(ZVERSLIST *l, ZVERSMOD *m) {
    // A nameless record is refused before locking and stays the caller's.
    if (l == nullptr || ZVERSMOD_tem_nome(m) == 0) return 0;
    Trava t(l);
    NoVersao *antes = &l->cabeca;
    while (antes->proximo != nullptr && ZVERSMOD_compara_nome(antes->proximo->modulo, m) < 0) antes = antes->proximo;
    // The loop above stops at the first record whose name is not less than the new one, ignoring
    // case; "Abc" stops at "abc".
    NoVersao *n = antes->proximo;
    // For the same name, ignoring case, the old record is destroyed and the node takes the new
    // one, so the list keeps the new name's case.
    if (n != nullptr && ZVERSMOD_compara_nome(n->modulo, m) == 0) {
        ZVERSMOD_destroi(n->modulo);
        n->modulo = m;
    } else {
        NoVersao *novo = static_cast<NoVersao *>(std::malloc(sizeof(NoVersao)));
        // Running out of memory leaves the list and its changed flag untouched, and the record
        // stays the caller's.
        if (novo == nullptr) return 0;
        novo->modulo = m;
        novo->proximo = n;
        antes->proximo = novo;
    }
    l->mudou = 1;
    return 1;
}

int ZVERSLIST_mudou(ZVERSLIST *l, int limpa) {
    if (l == nullptr) return 0;
    Trava t(l);
    const int mudou = l->mudou;
    if (limpa != 0) l->mudou = 0;
    return mudou;
}

int ZVERSLIST_percorre(ZVERSLIST *l, ZVERSLIST_visitante f, void *usuario) {
    if (l == nullptr) return 0;
    Trava t(l);
    int visitados = 0;
    for (NoVersao *n = l->cabeca.proximo; n != nullptr; n = n->proximo) {
        ++visitados;
        // The record that stops the walk is counted, and a null visitor counts them all.
        if (f != nullptr && f(n->modulo, usuario) != 0) break;
    }
    return visitados;
}

int ZVERSLIST_verifica_versao_de_um(ZVERSLIST *l, const ZVERSMOD *oficial, int com_instalacao) {
    if (l == nullptr) return 0;
    Trava t(l);
    for (NoVersao *n = l->cabeca.proximo; n != nullptr; n = n->proximo) {
        const int rc = ZVERSMOD_verifica_versao(n->modulo, oficial, com_instalacao);
        // Only a record found older sets the changed flag; an up-to-date answer leaves it alone.
        if (rc == ZVERSMOD_DESATUALIZADO) l->mudou = 1;
        // The first record with the same name, compared with case, decides the answer and ends the
        // walk.
        if (rc != ZVERSMOD_OUTRO_MODULO) return rc;
    }
    return 0;
}

ZVERSLIST *ZVERSGLOB_pega_lista(void) { return global(); }

int ZVERSGLOB_inseriu_um(ZVERSMOD *m) { return ZVERSLIST_inseriu_um(global(), m); }

int ZVERSGLOB_mudou(int limpa) { return ZVERSLIST_mudou(global(), limpa); }

int ZVERSGLOB_percorre(ZVERSLIST_visitante f, void *usuario) { return ZVERSLIST_percorre(global(), f, usuario); }

int ZVERSGLOB_registrou_versao(const ZVERSMOD_PAR *tabela, int quantos) {
    ZVERSMOD *m = ZVERSMOD_cria();
    if (m == nullptr) return 0;
    // A table error or a refused insert destroys the record, so the caller never owns it.
    if (ZVERSMOD_salva_tabela(m, tabela, quantos) == 0 && ZVERSGLOB_inseriu_um(m) != 0) return 1;
    ZVERSMOD_destroi(m);
    return 0;
}

int ZVERSGLOB_verifica_versao_de_um(const ZVERSMOD *oficial, int com_instalacao) {
    return ZVERSLIST_verifica_versao_de_um(global(), oficial, com_instalacao);
}

void ZVERSGLOB_desinstala(void) {
    pthread_mutex_lock(&trava_global);
    ZVERSLIST *l = lista_global;
    lista_global = nullptr;
    pthread_mutex_unlock(&trava_global);
    // The list is detached under the global lock and destroyed outside it; the next call to
    // global() makes a fresh list holding only libpvversion0's record.
    ZVERSLIST_destroi(l);
}
