// Listening: the listener thread, the worker pool, the hand-over slots, stopping a listener and ending a record.
#include "pvsockets.h"

#include "sockets_internal.h"

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

namespace pvsockets {

namespace {

constexpr int kSlots = 8;
constexpr int kBacklog = 5;
// How long ZSQT_encerra waits for the threads serving connections to stop.
constexpr int kEsperaTarefasSeg = 5;

enum EstadoSlot { kLivre = 0, kOcupado = 1, kPronto = 2 };

struct Slot {
    int estado;
    ZSQT_callback callback;
    void *valor1;
    void *valor2;
    ZSQT *conexao;  // made on demand, one per slot
};

// A thread the layer started to serve a connection: a pool worker or a hand-over callback.
struct Tarefa {
    Bloco *bloco;
    ZTHREAD *thread;
    ZSQT *conexao;
    bool dona;    // the connection is closed and freed when the thread ends
    int entrada;  // worker entry, or -1
    int slot;     // hand-over slot, or -1
    ZSQT_corpo corpo;
    ZSQT_callback callback;
    void *valor1;
    void *valor2;
    Tarefa *anterior;
    Tarefa *proxima;
};

}  // namespace

struct Bloco {
    pthread_mutex_t mutex;
    pthread_cond_t terminou;  // a thread of tarefas has ended
    std::atomic<int> referencias;
    int escuta;  // the listening socket, as the listener thread sees it
    std::atomic<bool> parar;
    ZTHREAD *ouvinte;
    // Guarded by mutex:
    int pendente;
    sockaddr_in pendente_end;
    int tam_pool;
    bool *ocupada;
    int rodizio;
    ZSQT_corpo corpo;
    void *dados;
    void *valor;
    Slot slots[kSlots];
    Tarefa *tarefas;
};

namespace {

class Trava {
public:
    explicit Trava(pthread_mutex_t *m) : m_(m) { pthread_mutex_lock(m_); }
    ~Trava() { pthread_mutex_unlock(m_); }
    Trava(const Trava &) = delete;
    Trava &operator=(const Trava &) = delete;

private:
    pthread_mutex_t *m_;
};

struct alignas(16) Armazem {
    unsigned char bytes[ZSQT_TAM_CTRL];
};

// A connection record of the layer's own, holding fd (-1: none).
ZSQT *nova_conexao(int fd, const sockaddr_in &outro_lado) {
    auto *a = new (std::nothrow) Armazem();
    if (a == nullptr) return nullptr;
    auto *z = reinterpret_cast<ZSQT *>(a);
    Registro *r = registro(z);
    r->socket = fd;
    r->outro_lado = outro_lado;
    return z;
}

void libera_conexao(ZSQT *z) {
    ZSQT_encerra(z);
    delete reinterpret_cast<Armazem *>(z);
}

// Moves the socket and peer address of de into para.
void move_conexao(Registro *de, Registro *para) {
    para->socket = de->socket;
    para->outro_lado = de->outro_lado;
    de->socket = -1;
}

void destroi_bloco(Bloco *b) {
    if (b->pendente >= 0) close(b->pendente);
    for (Slot &s : b->slots)
        if (s.conexao != nullptr) libera_conexao(s.conexao);
    delete[] b->ocupada;
    pthread_cond_destroy(&b->terminou);
    pthread_mutex_destroy(&b->mutex);
    delete b;
}

void solta(Bloco *b) {
    if (b->referencias.fetch_sub(1) == 1) destroi_bloco(b);
}

Bloco *novo_bloco(int escuta) {
    auto *b = new (std::nothrow) Bloco();
    if (b == nullptr) return nullptr;
    pthread_condattr_t atributos;
    pthread_condattr_init(&atributos);
    pthread_condattr_setclock(&atributos, CLOCK_MONOTONIC);
    const bool ok = pthread_cond_init(&b->terminou, &atributos) == 0;
    pthread_condattr_destroy(&atributos);
    if (!ok) {
        delete b;
        return nullptr;
    }
    pthread_mutex_init(&b->mutex, nullptr);
    b->referencias = 1;
    b->escuta = escuta;
    b->pendente = -1;
    return b;
}

// Ends the thread of a task: frees what it held, marks its worker entry free or its slot ready, and lets
// ZSQT_encerra know. Runs when the thread returns and when it is cancelled.
class FimDaTarefa {
public:
    explicit FimDaTarefa(Tarefa *t) : t_(t) {}
    ~FimDaTarefa() {
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        Bloco *b = t_->bloco;
        if (t_->dona) libera_conexao(t_->conexao);
        {
            Trava trava(&b->mutex);
            if (t_->entrada >= 0) b->ocupada[t_->entrada] = false;
            if (t_->slot >= 0) b->slots[t_->slot].estado = kPronto;
            if (t_->anterior != nullptr) {
                t_->anterior->proxima = t_->proxima;
            } else {
                b->tarefas = t_->proxima;
            }
            if (t_->proxima != nullptr) t_->proxima->anterior = t_->anterior;
            pthread_cond_broadcast(&b->terminou);
        }
        delete t_;
        solta(b);
    }
    FimDaTarefa(const FimDaTarefa &) = delete;
    FimDaTarefa &operator=(const FimDaTarefa &) = delete;

private:
    Tarefa *t_;
};

void corpo_da_tarefa(ZTHREAD *thread, void *dados, void *) {
    auto *t = static_cast<Tarefa *>(dados);
    FimDaTarefa fim(t);
    if (t->corpo != nullptr) {
        t->corpo(thread, t->conexao, t->bloco->dados, t->bloco->valor);
    } else {
        t->callback(thread, t->conexao, t->valor1, t->valor2);
    }
}

// Starts t's thread detached (under b's mutex); false, with nothing left behind, when it cannot start.
bool inicia_tarefa(Bloco *b, Tarefa *t) {
    t->bloco = b;
    t->thread = ZTHREAD_cria();
    if (t->thread == nullptr) return false;
    t->proxima = b->tarefas;
    if (b->tarefas != nullptr) b->tarefas->anterior = t;
    b->tarefas = t;
    b->referencias.fetch_add(1);
    if (ZTHREAD_dispara(t->thread, corpo_da_tarefa, t, nullptr, ZTHREAD_DESTACADO) == ZTHREAD_OK) return true;
    b->tarefas = t->proxima;
    if (t->proxima != nullptr) t->proxima->anterior = nullptr;
    b->referencias.fetch_sub(1);
    ZTHREAD_destroi(t->thread);
    return false;
}

// Gives an accepted socket to a free worker, round robin; with every worker busy it is closed.
void para_o_pool(Bloco *b, int fd, const sockaddr_in &outro_lado) {
    int livre = -1;
    for (int i = 0; i < b->tam_pool; ++i) {
        const int k = (b->rodizio + i) % b->tam_pool;
        if (!b->ocupada[k]) {
            livre = k;
            break;
        }
    }
    Tarefa *t = livre < 0 ? nullptr : new (std::nothrow) Tarefa();
    ZSQT *conexao = t == nullptr ? nullptr : nova_conexao(fd, outro_lado);
    if (conexao == nullptr) {
        delete t;
        close(fd);
        return;
    }
    t->conexao = conexao;
    t->dona = true;
    t->entrada = livre;
    t->slot = -1;
    t->corpo = b->corpo;
    b->ocupada[livre] = true;
    b->rodizio = (livre + 1) % b->tam_pool;
    if (!inicia_tarefa(b, t)) {
        b->ocupada[livre] = false;
        libera_conexao(conexao);
        delete t;
    }
}

void dorme_ms(ZTHREAD *thread, long ms) {
    ZTHREAD_escalador(thread);
    const timespec t{0, ms * 1000000L};
    nanosleep(&t, nullptr);
}

// Ends when told to stop (parar, and the shutdown of its socket), never cancelled: so it is never stopped
// between accepting a socket and keeping it.
void ouvinte(ZTHREAD *thread, void *dados, void *) {
    auto *b = static_cast<Bloco *>(dados);
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    while (!b->parar.load()) {
        bool pendente;
        {
            Trava trava(&b->mutex);
            pendente = b->pendente >= 0;
        }
        if (pendente) {
            dorme_ms(thread, 1);
            continue;
        }
        sockaddr_in outro_lado{};
        socklen_t n = sizeof outro_lado;
        ZTHREAD_escalador(thread);
        const int fd = accept4(b->escuta, reinterpret_cast<sockaddr *>(&outro_lado), &n, SOCK_CLOEXEC);
        const int erro = errno;
        ZTHREAD_escalador(thread);
        if (fd < 0) {
            if (erro == EMFILE || erro == ENFILE || erro == ENOBUFS || erro == ENOMEM) {
                dorme_ms(thread, 10);
                continue;
            }
            if (erro == EINTR || erro == ECONNABORTED || erro == EPROTO || erro == EPERM) continue;
            break;  // the listening socket was shut or closed
        }
        aplica_opcoes(fd, false);
        Trava trava(&b->mutex);
        if (b->parar.load()) {
            close(fd);
            break;
        }
        if (b->tam_pool > 0) {
            para_o_pool(b, fd, outro_lado);
        } else {
            b->pendente = fd;
            b->pendente_end = outro_lado;
        }
    }
}

bool inicia_ouvinte(Bloco *b) {
    b->ouvinte = ZTHREAD_cria();
    if (b->ouvinte == nullptr) return false;
    if (ZTHREAD_dispara(b->ouvinte, ouvinte, b, nullptr, 0) == ZTHREAD_OK) return true;
    ZTHREAD_destroi(b->ouvinte);
    b->ouvinte = nullptr;
    return false;
}

// Stops and reaps the listener thread; only the polling thread calls it. The shutdown fails its blocking accept
// at once, and its other pauses last a few milliseconds. It is not cancelled as well: that cancellation would race
// the shutdown, and the i386 emulator the tests run under gives a thread that returns from the cancellation's
// signal handler the thread pointer of the newest thread, so the listener would go on as a worker's thread and
// change that worker's state.
void para_ouvinte(Bloco *b) {
    if (b->ouvinte == nullptr) return;
    b->parar = true;
    shutdown(b->escuta, SHUT_RDWR);
    ZTHREAD_espera_terminar(b->ouvinte);
    ZTHREAD_destroi(b->ouvinte);
    b->ouvinte = nullptr;
}

// Stops the threads serving connections, waiting a bounded time; the block stays alive for any that is
// still ending.
void para_tarefas(Bloco *b) {
    timespec limite;
    clock_gettime(CLOCK_MONOTONIC, &limite);
    limite.tv_sec += kEsperaTarefasSeg;
    Trava trava(&b->mutex);
    for (Tarefa *t = b->tarefas; t != nullptr; t = t->proxima) ZTHREAD_manda_terminar(t->thread);
    while (b->tarefas != nullptr) {
        if (pthread_cond_timedwait(&b->terminou, &b->mutex, &limite) == ETIMEDOUT) break;
    }
}

// The first slot a new connection may take (a slot in no known state is reset to free), or -1.
int slot_livre(Bloco *b) {
    for (int i = 0; i < kSlots; ++i) {
        Slot &s = b->slots[i];
        if (s.estado == kOcupado || s.estado == kPronto) continue;
        s.estado = kLivre;
        return i;
    }
    return -1;
}

int slot_pronto(Bloco *b) {
    for (int i = 0; i < kSlots; ++i)
        if (b->slots[i].estado == kPronto) return i;
    return -1;
}

int entrega_slot(Bloco *b, int s, Registro *destino) {
    if (destino == nullptr) return ZSQT_ERRO;
    Slot &slot = b->slots[s];
    move_conexao(registro(slot.conexao), destino);
    slot.estado = kLivre;
    return ZSQT_FEITO;
}

// Starts callback (thread, conexao, valor1, valor2) in a thread of its own (under b's mutex); false when no
// thread could start.
bool callback_em_thread(Bloco *b, ZSQT *conexao, bool dona, int slot, ZSQT_callback callback, void *valor1,
                        void *valor2) {
    auto *t = new (std::nothrow) Tarefa();
    if (t == nullptr) return false;
    t->conexao = conexao;
    t->dona = dona;
    t->entrada = -1;
    t->slot = slot;
    t->callback = callback;
    t->valor1 = valor1;
    t->valor2 = valor2;
    if (inicia_tarefa(b, t)) return true;
    delete t;
    return false;
}

// Runs the callback in the polling thread, without holding b's mutex meanwhile.
void callback_agora(Bloco *b, ZSQT *conexao, ZSQT_callback callback, void *valor1, void *valor2) {
    pthread_mutex_unlock(&b->mutex);
    callback(nullptr, conexao, valor1, valor2);
    pthread_mutex_lock(&b->mutex);
}

// The pending connection served by the callback in a thread of its own, or at once when none can start.
int serve_com_callback(Bloco *b, ZSQT_callback callback, void *valor1, void *valor2) {
    ZSQT *conexao = nova_conexao(b->pendente, b->pendente_end);
    if (conexao == nullptr) return ZSQT_OK;
    b->pendente = -1;
    if (!callback_em_thread(b, conexao, true, -1, callback, valor1, valor2)) {
        callback_agora(b, conexao, callback, valor1, valor2);
        libera_conexao(conexao);
    }
    return ZSQT_OK;
}

// Hands the pending connection over through a free slot: to destino at once without a callback, or after
// the callback has had it.
int pelo_slot(Bloco *b, Registro *destino, ZSQT_callback callback, void *valor1, void *valor2) {
    const int s = slot_livre(b);
    if (s < 0) return ZSQT_OK;
    Slot &slot = b->slots[s];
    if (callback == nullptr) {
        if (destino == nullptr) return ZSQT_ERRO;
        destino->socket = b->pendente;
        destino->outro_lado = b->pendente_end;
        b->pendente = -1;
        return ZSQT_FEITO;
    }
    if (slot.conexao == nullptr) slot.conexao = nova_conexao(-1, sockaddr_in{});
    if (slot.conexao == nullptr) return ZSQT_OK;
    Registro *r = registro(slot.conexao);
    r->socket = b->pendente;
    r->outro_lado = b->pendente_end;
    b->pendente = -1;
    slot.estado = kOcupado;
    slot.callback = callback;
    slot.valor1 = valor1;
    slot.valor2 = valor2;
    if (callback_em_thread(b, slot.conexao, false, s, callback, valor1, valor2)) return ZSQT_OK;
    callback_agora(b, slot.conexao, callback, valor1, valor2);
    slot.estado = kPronto;
    return entrega_slot(b, s, destino);
}

}  // namespace

}  // namespace pvsockets

using pvsockets::Bloco;
using pvsockets::Registro;
using pvsockets::registro;

int ZSQT_encerra(ZSQT *z) {
    Registro *r = registro(z);
    if (r == nullptr) return ZSQT_OK;
    if (Bloco *b = r->bloco) {
        pvsockets::para_ouvinte(b);
        pvsockets::para_tarefas(b);
        r->bloco = nullptr;
        pvsockets::solta(b);
    }
    pvsockets::fecha(r);
    pvsockets::prepara(r);
    return ZSQT_OK;
}

int ZSQT_dispara_listen(ZSQT *z, const void *endereco, int porta, int segundos) {
    return ZSQT_dispara_srv_listen(z, endereco, porta, segundos, 0, nullptr, nullptr, nullptr);
}

int ZSQT_dispara_srv_listen(ZSQT *z, const void *endereco, int porta, int segundos, int tam_pool,
                            ZSQT_corpo corpo, void *dados, void *valor) {
    Registro *r = registro(z);
    if (r == nullptr || !pvsockets::eh_ipv4(endereco)) return ZSQT_ENDERECO_RUIM;
    if (r->socket >= 0) return ZSQT_FALHA_CONEXAO;
    if (Bloco *antigo = r->bloco) {
        // A listener stopped before: its connections still being served end on their own.
        pvsockets::para_ouvinte(antigo);
        r->bloco = nullptr;
        pvsockets::solta(antigo);
    }
    const int fd = pvsockets::novo_socket(true);
    if (fd < 0) return pvsockets::kSemSocket;
    sockaddr_in a;
    std::memcpy(&a, endereco, sizeof a);
    a.sin_port = htons(static_cast<uint16_t>(porta));
    if (bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return pvsockets::kBindFalhou;
    }
    if (listen(fd, pvsockets::kBacklog) != 0) {
        close(fd);
        return pvsockets::kListenFalhou;
    }
    Bloco *b = pvsockets::novo_bloco(fd);
    bool ok = b != nullptr;
    if (ok && tam_pool > 0 && corpo != nullptr) {
        b->ocupada = new (std::nothrow) bool[static_cast<size_t>(tam_pool)]();
        ok = b->ocupada != nullptr;
        b->tam_pool = ok ? tam_pool : 0;
        b->corpo = corpo;
        b->dados = dados;
        b->valor = valor;
    }
    if (ok) ok = pvsockets::inicia_ouvinte(b);
    if (!ok) {
        if (b != nullptr) pvsockets::solta(b);
        close(fd);
        return pvsockets::kSemSocket;
    }
    r->socket = fd;
    r->bloco = b;
    pvsockets::define_prazo(r, segundos);
    return ZSQT_OK;
}

int ZSQT_ve_se_listen_acabou(ZSQT *z, ZSQT *conexao) {
    return ZSQT_ve_listen_acabou_mt(z, conexao, 0, nullptr, nullptr, nullptr);
}

int ZSQT_ve_listen_acabou_mt(ZSQT *z, ZSQT *conexao, int opcoes, ZSQT_callback callback, void *valor1,
                             void *valor2) {
    Registro *r = registro(z);
    if (r == nullptr || r->bloco == nullptr) return ZSQT_ERRO;
    Bloco *b = r->bloco;
    Registro *destino = conexao != nullptr && conexao != z ? registro(conexao) : nullptr;
    pvsockets::Trava trava(&b->mutex);
    const int pronto = pvsockets::slot_pronto(b);
    if (pronto >= 0) return pvsockets::entrega_slot(b, pronto, destino);
    if (b->pendente >= 0) {
        if (callback != nullptr && (opcoes & ZSQT_OPC_CALLBACK_SERVE) != 0) {
            return pvsockets::serve_com_callback(b, callback, valor1, valor2);
        }
        return pvsockets::pelo_slot(b, destino, callback, valor1, valor2);
    }
    if (r->socket < 0) return ZSQT_ERRO;
    return pvsockets::prazo_passou(r) ? ZSQT_PRAZO : ZSQT_OK;
}

int ZSQT_dispara_aborlisten(ZSQT *z, int segundos) {
    Registro *r = registro(z);
    if (r == nullptr) return ZSQT_OK;
    if (r->bloco != nullptr) pvsockets::para_ouvinte(r->bloco);
    pvsockets::define_prazo(r, segundos);
    return ZSQT_OK;
}

int ZSQT_ve_se_aborlisten_acabou(ZSQT *z) {
    Registro *r = registro(z);
    if (r == nullptr) return ZSQT_FEITO;
    if (r->bloco != nullptr) pvsockets::para_ouvinte(r->bloco);
    pvsockets::fecha(r);
    return ZSQT_FEITO;
}
