// ZObMutex, a recursive mutex that knows its owner; resource groups of numbered mutexes, the process-wide
// group and ZRetentor, the holder of one resource.
#include "obj_internal.h"

#include <cstdio>

#define ZOB_FONTE "ZObMutex"

namespace {

// One lock for the process-wide use counter, the process-wide group and every group's lookup-or-create.
pthread_mutex_t trava_grupos = PTHREAD_MUTEX_INITIALIZER;
// Counts ZiniciaExcecoes calls not yet matched by ZfinalizaExcecoes; grupo_global is freed when
// the count drops back to zero.
int usuarios = 0;
ZGrupoDeRecursos *grupo_global = nullptr;

// Read atomically because other threads compare the owner without holding the mutex. 0 means no
// owner.
unsigned int dono(ZObMutex *m) { return __atomic_load_n(&m->dono, __ATOMIC_ACQUIRE); }

void mutex_constroi(void *eu) { pthread_mutex_init(&static_cast<ZObMutex *>(eu)->mutex, nullptr); }

// Releases one level held by the calling thread before the pthread mutex is destroyed.
void mutex_destroi(void *eu) {
    ZObMutex *m = static_cast<ZObMutex *>(eu);
    ZObMutex_libera(m);
    pthread_mutex_destroy(&m->mutex);
}

// A retentor still holding a resource gives it back when it is destroyed.
void retentor_destroi(void *eu) { ZRetentor_libera(static_cast<ZRetentor *>(eu)); }

// The mutex of resource n in g, made on first use. Called with trava_grupos held.
ZObMutex *mutex_do_recurso(ZGrupoDeRecursos *g, int n) {
    // Resources are keyed by their decimal text; resource 7 is stored under "7".
    char chave[16];
    std::snprintf(chave, sizeof chave, "%d", n);
    ZObMutex *m = static_cast<ZObMutex *>(ZMapa_recupera(g, chave));
    if (m != nullptr) return m;
    ZObMutex *volatile novo = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&novo, ZObMutex_rtti);
        ZObMutex_setId(novo, n);
        ZMapa_guarda(g, chave, novo);
    }
    // A new mutex is freed if storing it fails, and the exception is then passed on.
    ZCATCH(t, ZExc_rtti) {
        ZliberaObjeto(novo);
        novo = nullptr;
        ZContextoTry_rethrow();
    }
    ZTRY_FIM(t);
    return novo;
}

// Lookup-or-create under the one lock; g null means the process-wide group, made when absent (a program that
// never counted itself as a user then keeps it to the end).
ZObMutex *procura(ZGrupoDeRecursos *g, int n) {
    pthread_mutex_lock(&trava_grupos);
    ZObMutex *volatile m = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        if (g == nullptr && grupo_global == nullptr) {
            ZalocaObjeto(&grupo_global, ZGrupoDeRecursos_rtti);
            ++usuarios;
        }
        m = mutex_do_recurso(g != nullptr ? g : grupo_global, n);
    }
    // The unlock sits between ending the try context and finishing it, so the lock is released
    // whether or not the body threw.
    ZContextoTry_voltaContexto(&t);
    pthread_mutex_unlock(&trava_grupos);
    ZContextoTry_finaliza(&t);
    return m;
}

}  // namespace

extern "C" {
const ZDefinicaoRtti ZObMutex_definicaoRtti = {ZOb_rtti, "ZObMutex", sizeof(ZObMutex), mutex_constroi,
                                               mutex_destroi};
const ZDefinicaoRtti ZRetentor_definicaoRtti = {ZOb_rtti, "ZRetentor", sizeof(ZRetentor), nullptr,
                                                retentor_destroi};
const ZDefinicaoRtti ZGrupoDeRecursos_definicaoRtti = {ZMapaQueDestroi_rtti, "ZGrupoDeRecursos", sizeof(ZMapa),
                                                       nullptr, nullptr};
}

const ZDefinicaoRtti *ZObMutex_rtti(void) { return &ZObMutex_definicaoRtti; }
const ZDefinicaoRtti *ZRetentor_rtti(void) { return &ZRetentor_definicaoRtti; }
const ZDefinicaoRtti *ZGrupoDeRecursos_rtti(void) { return &ZGrupoDeRecursos_definicaoRtti; }

// When the owner asks again, only the depth grows: two requests need two releases. Any other
// thread logs a wait if the mutex is owned, then blocks. The file and line kept here name the
// current holder in other threads' wait lines.
void ZObMutex_requisita0(ZObMutex *m, const char *arquivo, int linha) {
    const unsigned int eu = pvobj::tid();
    const unsigned int atual = dono(m);
    if (atual == eu) {
        ++m->profundidade;
        return;
    }
    if (atual != 0)
        ZObLOG_masc_print(ZOBLOG_ESPERA, "ZObMutex: Thread %u esperando mutex %d, requisitado por thread %u em %s:%d.",
                          eu, m->id, atual, pvobj::txt(m->arquivo), m->linha);
    pthread_mutex_lock(&m->mutex);
    // The owner is published only after the lock is held, so a thread that sees its own id really
    // holds the mutex.
    __atomic_store_n(&m->dono, eu, __ATOMIC_RELEASE);
    m->profundidade = 1;
    ZObLOG_masc_print(ZOBLOG_MUTEX, "ZObMutex: Thread %u requisitou mutex %d.", eu, m->id);
    m->arquivo = arquivo;
    m->linha = linha;
}

// An unowned mutex is left alone, and a release from a thread that is not the owner throws. Only
// the last level clears the owner, which happens before the unlock, so it cannot overwrite the
// next owner's id.
void ZObMutex_libera(ZObMutex *m) {
    const unsigned int atual = dono(m);
    if (atual == 0) return;
    const unsigned int eu = pvobj::tid();
    if (atual != eu) ZOB_THROW(ZExc_rtti, "eu->thread != estaThread");
    if (--m->profundidade > 0) return;
    ZObLOG_masc_print(ZOBLOG_MUTEX, "ZObMutex: Thread %u liberou mutex %d.", eu, m->id);
    __atomic_store_n(&m->dono, 0u, __ATOMIC_RELEASE);
    pthread_mutex_unlock(&m->mutex);
}

void ZObMutex_setId(ZObMutex *m, int id) { m->id = id; }

void ZGrupoDeRecursos_requisita0(ZGrupoDeRecursos *g, int n, const char *arquivo, int linha) {
    ZrequisitaRecurso0(g, n, arquivo, linha);
}

void ZGrupoDeRecursos_libera(ZGrupoDeRecursos *g, int n) { ZliberaRecurso(g, n); }

// procura drops trava_grupos before returning, so the thread blocks on the resource without
// holding up lookups of other resources.
void ZrequisitaRecurso0(ZGrupoDeRecursos *g, int n, const char *arquivo, int linha) {
    ZObMutex_requisita0(procura(g, n), arquivo, linha);
}

void ZliberaRecurso(ZGrupoDeRecursos *g, int n) { ZObMutex_libera(procura(g, n)); }

// Whatever was held before is released first, so a retentor holds at most one resource. Resource 0
// marks a retentor that holds nothing.
void ZRetentor_requisita0(ZRetentor *r, ZGrupoDeRecursos *g, int n, const char *arquivo, int linha) {
    ZRetentor_libera(r);
    ZrequisitaRecurso0(g, n, arquivo, linha);
    r->grupo = g;
    r->recurso = n;
}

void ZRetentor_libera(ZRetentor *r) {
    if (r->recurso == 0) return;
    ZliberaRecurso(r->grupo, r->recurso);
    r->recurso = 0;
}

// Creates the process-wide group when absent, and counts one more user either way.
void ZiniciaExcecoes(void) {
    pthread_mutex_lock(&trava_grupos);
    ZContextoTry t;
    ZTRY(t) {
        if (grupo_global == nullptr) ZalocaObjeto(&grupo_global, ZGrupoDeRecursos_rtti);
        ++usuarios;
    }
    ZContextoTry_voltaContexto(&t);
    pthread_mutex_unlock(&trava_grupos);
    ZContextoTry_finaliza(&t);
}

void ZfinalizaExcecoes(void) {
    pthread_mutex_lock(&trava_grupos);
    ZContextoTry t;
    ZTRY(t) {
        // The count only goes down from above zero, so extra calls do nothing. The last user
        // clears the pointer and then frees the group.
        if (usuarios > 0 && --usuarios == 0) {
            ZGrupoDeRecursos *g = grupo_global;
            grupo_global = nullptr;
            ZliberaObjeto(g);
        }
    }
    ZContextoTry_voltaContexto(&t);
    pthread_mutex_unlock(&trava_grupos);
    ZContextoTry_finaliza(&t);
}
