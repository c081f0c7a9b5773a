// Thread handles: the guarded record, the registry of live handles, start, end handler, stop, join and detach.
#include "pvthread.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <unordered_set>

struct ZTHREAD {
    uint32_t guarda_inicio;
    pthread_mutex_t mutex;
    // Guarded by mutex:
    pthread_t id;
    uint32_t estado;
    ZTHREAD_corpo corpo;
    void *dados;
    void *valor;
    bool juntavel;  // a joinable thread that nobody has joined or detached yet
    bool juntando;  // a caller waits in pthread_join
    std::atomic<uint8_t> batimento;
    // Guarded by the registry lock:
    bool valido;  // in the registry: callers may still use the handle
    bool viva;    // a thread of this handle has not yet finished with the record
    int usos;     // calls in progress on the handle
    uint32_t guarda_fim;
};

namespace {

constexpr uint32_t kGuardaInicio = 0x5A544844;  // "ZTHD"
constexpr uint32_t kGuardaFim = 0x54484446;     // "THDF"

constexpr uint32_t kIniciada = 1u << 0;
constexpr uint32_t kTerminada = 1u << 1;
constexpr uint32_t kDestacada = 1u << 2;
constexpr uint32_t kRodando = 1u << 3;
constexpr uint32_t kEmCurso = kIniciada | kRodando;

constexpr uint8_t kBatimento = 0xFF;

class Trava {
public:
    explicit Trava(pthread_mutex_t *mutex) : mutex_(mutex) { pthread_mutex_lock(mutex_); }
    ~Trava() { pthread_mutex_unlock(mutex_); }
    Trava(const Trava &) = delete;
    Trava &operator=(const Trava &) = delete;

private:
    pthread_mutex_t *mutex_;
};

// The registry lets a stale handle (destroyed, or freed by its detached thread) be told apart from a live one
// without reading the memory it points to, and keeps a record alive while a call is using it.
pthread_mutex_t g_registro = PTHREAD_MUTEX_INITIALIZER;

std::unordered_set<const ZTHREAD *> &registro() {
    // Never destroyed: detached threads may still end while the process exits.
    static auto *vivos = new std::unordered_set<const ZTHREAD *>;
    return *vivos;
}

bool guardas_ok(const ZTHREAD *t) {
    return t->guarda_inicio == kGuardaInicio && t->guarda_fim == kGuardaFim;
}

// Under the registry lock.
void invalida(ZTHREAD *t) {
    if (t->valido) {
        registro().erase(t);
        t->valido = false;
    }
}

// Under the registry lock.
bool pode_liberar(const ZTHREAD *t) {
    return !t->valido && !t->viva && t->usos == 0;
}

void libera(ZTHREAD *t) {
    // An ended thread that nobody joined is reaped here, so that its resources go with the handle.
    if (t->juntavel) pthread_detach(t->id);
    pthread_mutex_destroy(&t->mutex);
    t->guarda_inicio = 0;
    t->guarda_fim = 0;
    delete t;
}

// One call's hold on a handle: valid only when the handle is registered and its guards are intact.
class Uso {
public:
    explicit Uso(ZTHREAD *t) {
        if (t == nullptr) return;
        Trava trava(&g_registro);
        if (registro().count(t) == 0 || !guardas_ok(t)) return;
        ++t->usos;
        t_ = t;
    }
    ~Uso() {
        if (t_ == nullptr) return;
        bool liberar;
        {
            Trava trava(&g_registro);
            --t_->usos;
            liberar = pode_liberar(t_);
        }
        if (liberar) libera(t_);
    }
    Uso(const Uso &) = delete;
    Uso &operator=(const Uso &) = delete;

    explicit operator bool() const { return t_ != nullptr; }

private:
    ZTHREAD *t_ = nullptr;
};

void fim_da_thread(void *arg) {
    auto *t = static_cast<ZTHREAD *>(arg);
    bool destacada;
    {
        Trava trava(&t->mutex);
        t->estado = (t->estado & ~kEmCurso) | kTerminada;
        t->batimento.store(0, std::memory_order_relaxed);
        destacada = (t->estado & kDestacada) != 0;
    }
    bool liberar;
    {
        Trava trava(&g_registro);
        if (destacada) invalida(t);
        t->viva = false;
        liberar = pode_liberar(t);
    }
    if (liberar) libera(t);
}

void *entrada(void *arg) {
    auto *t = static_cast<ZTHREAD *>(arg);
    pthread_mutex_lock(&t->mutex);
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, nullptr);
    pthread_cleanup_push(fim_da_thread, t);
    t->estado |= kRodando;
    const ZTHREAD_corpo corpo = t->corpo;
    void *const dados = t->dados;
    void *const valor = t->valor;
    pthread_mutex_unlock(&t->mutex);
    corpo(t, dados, valor);
    pthread_cleanup_pop(1);
    return nullptr;
}

void marca_viva(ZTHREAD *t, bool viva) {
    Trava trava(&g_registro);
    t->viva = viva;
}

}  // namespace

ZTHREAD *ZTHREAD_cria(void) {
    auto *t = new (std::nothrow) ZTHREAD();
    if (t == nullptr) return nullptr;
    t->guarda_inicio = kGuardaInicio;
    t->guarda_fim = kGuardaFim;
    if (pthread_mutex_init(&t->mutex, nullptr) != 0) {
        delete t;
        return nullptr;
    }
    try {
        Trava trava(&g_registro);
        registro().insert(t);
        t->valido = true;
    } catch (...) {
        pthread_mutex_destroy(&t->mutex);
        delete t;
        return nullptr;
    }
    return t;
}

int ZTHREAD_dispara(ZTHREAD *thread, ZTHREAD_corpo corpo, void *dados, void *valor, int opcoes) {
    Uso uso(thread);
    if (!uso) return ZTHREAD_INVALIDO;
    Trava trava(&thread->mutex);
    if ((thread->estado & kEmCurso) != 0 || thread->juntando) return ZTHREAD_OK;
    // A detached thread that has ended is about to free the record.
    if ((thread->estado & kDestacada) != 0) return ZTHREAD_INVALIDO;
    if (corpo == nullptr) return ZTHREAD_FALHOU;
    if (thread->juntavel) {
        // The previous run has ended; reap it before its identity is replaced.
        pthread_join(thread->id, nullptr);
        thread->juntavel = false;
    }
    const bool destacada = (opcoes & ZTHREAD_DESTACADO) != 0;

    pthread_attr_t atributos;
    if (pthread_attr_init(&atributos) != 0) return ZTHREAD_SEM_RECURSOS;
    pthread_attr_setdetachstate(&atributos, destacada ? PTHREAD_CREATE_DETACHED : PTHREAD_CREATE_JOINABLE);
    thread->corpo = corpo;
    thread->dados = dados;
    thread->valor = valor;
    const uint32_t anterior = thread->estado;
    thread->estado = (anterior & ~(kTerminada | kDestacada)) | kIniciada | (destacada ? kDestacada : 0);
    marca_viva(thread, true);
    pthread_t id;
    const int rc = pthread_create(&id, &atributos, entrada, thread);
    pthread_attr_destroy(&atributos);
    if (rc != 0) {
        thread->estado = anterior;
        marca_viva(thread, false);
        return rc == EAGAIN ? ZTHREAD_SEM_RECURSOS : ZTHREAD_FALHOU;
    }
    thread->id = id;
    thread->juntavel = !destacada;
    return ZTHREAD_OK;
}

void ZTHREAD_escalador(ZTHREAD *thread) {
    Uso uso(thread);
    if (!uso) return;
    pthread_testcancel();
    thread->batimento.store(kBatimento, std::memory_order_relaxed);
}

int ZTHREAD_manda_terminar(ZTHREAD *thread) {
    Uso uso(thread);
    if (!uso) return ZTHREAD_INVALIDO;
    Trava trava(&thread->mutex);
    if ((thread->estado & kEmCurso) == 0) return ZTHREAD_OK;
    return pthread_cancel(thread->id) == 0 ? ZTHREAD_OK : ZTHREAD_FALHOU;
}

int ZTHREAD_espera_terminar(ZTHREAD *thread) {
    Uso uso(thread);
    if (!uso) return ZTHREAD_INVALIDO;
    pthread_t id;
    {
        Trava trava(&thread->mutex);
        if ((thread->estado & kDestacada) != 0) return ZTHREAD_FALHOU;
        if (!thread->juntavel) return ZTHREAD_OK;
        // A second joiner, or the thread joining itself, would be undefined or never return.
        if (thread->juntando || pthread_equal(thread->id, pthread_self())) return ZTHREAD_FALHOU;
        thread->juntando = true;
        id = thread->id;
    }
    const int rc = pthread_join(id, nullptr);
    Trava trava(&thread->mutex);
    thread->juntando = false;
    if (rc != 0) return ZTHREAD_FALHOU;
    thread->juntavel = false;
    return ZTHREAD_OK;
}

int ZTHREAD_destaca(ZTHREAD *thread) {
    Uso uso(thread);
    if (!uso) return ZTHREAD_INVALIDO;
    bool terminou;
    {
        Trava trava(&thread->mutex);
        if ((thread->estado & (kEmCurso | kTerminada)) == 0 || (thread->estado & kDestacada) != 0) {
            return ZTHREAD_OK;
        }
        if (thread->juntando) return ZTHREAD_FALHOU;
        if (thread->juntavel) {
            if (pthread_detach(thread->id) != 0) return ZTHREAD_FALHOU;
            thread->juntavel = false;
        }
        thread->estado |= kDestacada;
        terminou = (thread->estado & kEmCurso) == 0;
    }
    if (terminou) {
        // Its end has passed, so the handle goes now, as it would have then.
        Trava trava(&g_registro);
        invalida(thread);
    }
    return ZTHREAD_OK;
}

pthread_t ZTHREAD_ident(ZTHREAD *thread) {
    Uso uso(thread);
    if (!uso) return pthread_t{};
    Trava trava(&thread->mutex);
    return thread->id;
}

void ZTHREAD_destroi(ZTHREAD *thread) {
    Uso uso(thread);
    if (!uso) return;
    Trava trava(&g_registro);
    invalida(thread);
}
