// Framework threads: ZexecutaThread and the ZObThread base class of long-running thread objects.
#include "obj_internal.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

#include "pvthread.h"

#define ZOB_FONTE "ZObThread"

namespace {

// Handed to a new thread on the starter's stack; the thread clears the first word once it has copied both.
struct Partida {
    void (*fn)(void *);
    void *arg;
};

void entrada(ZTHREAD *, void *dados, void *) {
    Partida *p = static_cast<Partida *>(dados);
    void *volatile arg = p->arg;
    ZObLOG_masc_print(ZOBLOG_EXCECAO, "========== Iniciando thread(args=%p).", arg);
    ZiniciaExcecoes();
    ZContextoTry t;
    ZTRY(t) {
        void (*fn)(void *) = p->fn;
        arg = p->arg;
        __atomic_store_n(&p->fn, nullptr, __ATOMIC_RELEASE);  // p is not touched again: it lies on the starter's stack
        fn(arg);
    }
    ZCATCH(t, ZExc_rtti) { ZExc_descreve_no_log(); }
    ZTRY_FIM(t);
    ZfinalizaExcecoes();
    ZObLOG_masc_print(ZOBLOG_EXCECAO, "========== Terminando thread(args=%p).", arg);
}

// The run slot and its object, handed to the thread body the same way.
struct Execucao {
    void (*run)(ZObThread *);
    ZObThread *obj;
};

int estado(ZObThread *t) { return __atomic_load_n(&t->estado, __ATOMIC_ACQUIRE); }
void muda_estado(ZObThread *t, int e) { __atomic_store_n(&t->estado, e, __ATOMIC_RELEASE); }

void corpo(void *arg) {
    Execucao *e = static_cast<Execucao *>(arg);
    void (*run)(ZObThread *) = e->run;
    ZObThread *t = e->obj;
    // Running before the starter goes on, so that a stop or a destruction right after the start waits for run.
    muda_estado(t, 1);
    __atomic_store_n(&e->obj, nullptr, __ATOMIC_RELEASE);
    // A run that throws still ends in state 0, or a stop would wait for ever.
    ZContextoTry b;
    ZTRY(b) { run(t); }
    ZContextoTry_voltaContexto(&b);
    muda_estado(t, 0);
    ZContextoTry_finaliza(&b);
}

void thread_run(ZObThread *) { ZchamouFuncaoVirtualPura(); }

void thread_destroi(void *eu) { ZObThread_stop(static_cast<ZObThread *>(eu)); }

}  // namespace

namespace pvobj {
unsigned int tid() { return static_cast<unsigned int>(syscall(SYS_gettid)); }
}  // namespace pvobj

extern "C" const ZDefinicaoRttiThread ZObThread_definicaoRtti = {
    {ZOb_rtti, "ZObThread", sizeof(ZObThread), nullptr, thread_destroi}, thread_run, ZObThread_startImpl,
    ZObThread_stopImpl};

const ZDefinicaoRtti *ZObThread_rtti(void) { return &ZObThread_definicaoRtti.rtti; }

void Zyield(void) { pvobj::dorme_ms(1); }

void ZexecutaThread(void (*fn)(void *), void *arg) {
    ZTHREAD *h = ZTHREAD_cria();
    if (h == nullptr) {
        ZObLOG_masc_print(ZOBLOG_EXCECAO, "ZTHREAD_cria() falhou.");
        ZOB_THROW(ZExc_rtti, "falha criando thread.");
    }
    Partida partida{fn, arg};
    const int r = ZTHREAD_dispara(h, entrada, &partida, nullptr, ZTHREAD_DESTACADO);
    if (r != 0) {
        ZTHREAD_destroi(h);
        ZObLOG_masc_print(ZOBLOG_EXCECAO, "ZTHREAD_dispara()=%d.", r);
        ZOB_THROW(ZExc_rtti, "falha disparando thread.");
    }
    ZObLOG_masc_print(ZOBLOG_EXCECAO, "ZTHREAD_disparado.");
    while (__atomic_load_n(&partida.fn, __ATOMIC_ACQUIRE) != nullptr) Zyield();
    ZObLOG_masc_print(ZOBLOG_EXCECAO, "Thread filho copiou!");
}

void ZObThread_start(ZObThread *t) { pvobj::descritor<ZDefinicaoRttiThread>(t)->startImpl(t); }

void ZObThread_stop(ZObThread *t) { pvobj::descritor<ZDefinicaoRttiThread>(t)->stopImpl(t); }

void ZObThread_startImpl(ZObThread *t) {
    if (estado(t) == 1) return;
    Execucao e{pvobj::descritor<ZDefinicaoRttiThread>(t)->run, t};
    ZexecutaThread(corpo, &e);
    while (__atomic_load_n(&e.obj, __ATOMIC_ACQUIRE) != nullptr) Zyield();
}

void ZObThread_stopImpl(ZObThread *t) {
    int rodando = 1;
    // Only a running thread is asked to stop: a run that ends meanwhile leaves 0, never a request nobody answers.
    if (!__atomic_compare_exchange_n(&t->estado, &rodando, 2, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) return;
    while (estado(t) != 0) pvobj::dorme_ms(100);
}

int ZObThread_isAlive(ZObThread *t) { return estado(t) == 1 ? 1 : 0; }

unsigned int ZObThread_getCurrentThreadId(void) { return pvobj::tid(); }
