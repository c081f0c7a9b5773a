// Framework threads, ZObMutex, resource groups and holders.
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>

#include <gtest/gtest.h>

#include "captura.h"

using pvobjteste::captura;
using pvobjteste::kSeguranca_ms;
using pvobjteste::Objeto;

namespace {

// Yields until the value matches or kSeguranca_ms rounds pass; the callers check the value
// afterwards.
void espera(const std::atomic<int> &v, int valor) {
    for (int i = 0; i < kSeguranca_ms && v.load() != valor; ++i) Zyield();
}

// Every line of the framework's log files so far.
std::string log_do_framework() {
    // Every non-hidden entry under LGZOB, concatenated; the result is empty when the directory is
    // missing.
    std::string tudo;
    DIR *d = opendir("LGZOB");
    if (d == nullptr) return tudo;
    for (dirent *e = readdir(d); e != nullptr; e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(std::string("LGZOB/") + e->d_name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        tudo += s.str();
    }
    closedir(d);
    return tudo;
}

TEST(Mutex, RecursivoParaODonoEEsperaDoOutro) {
    ZObLOG_muda_opcoes(ZOBLOG_ESPERA);
    Objeto<ZObMutex> m(ZObMutex_rtti);
    ZObMutex_setId(m.get(), 31);
    // Three recursive requests by the owner need three releases before another thread can take the
    // mutex.
    for (int i = 0; i < 3; ++i) ZObMutex_requisita0(m.get(), "dono.c", 10 + i);
    std::atomic<int> fase{0};
    std::thread outro([&] {
        fase = 1;
        ZObMutex_requisita0(m.get(), "outro.c", 99);
        fase = 2;
        ZObMutex_libera(m.get());
    });
    // Wait until the other thread is about to request, so it is blocked during the releases below.
    espera(fase, 1);
    for (int i = 0; i < 2; ++i) {
        ZObMutex_libera(m.get());
        // The pause gives the waiter a chance to get in early; after one or two releases it must
        // still be waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(fase.load(), 1) << "released after " << i + 1;
    }
    ZObMutex_libera(m.get());
    outro.join();
    EXPECT_EQ(fase.load(), 2);
    // The mutex is free by now, so this extra release changes nothing.
    ZObMutex_libera(m.get());  // free: nothing
    ZObLOG_muda_opcoes(0);
    EXPECT_NE(log_do_framework().find("esperando mutex 31, requisitado por thread"), std::string::npos);
    EXPECT_NE(log_do_framework().find("em dono.c:10."), std::string::npos);
}

TEST(Mutex, LiberacaoPorOutroLanca) {
    Objeto<ZObMutex> m(ZObMutex_rtti);
    ZObMutex_requisita0(m.get(), "a.c", 1);
    std::string mensagem;
    // The release from a thread that does not own the mutex throws "eu->thread != estaThread", and
    // the owner stays unchanged.
    std::thread outro([&] { mensagem = captura([&] { ZObMutex_libera(m.get()); }).mensagem; });
    outro.join();
    EXPECT_EQ(mensagem, "eu->thread != estaThread");
    EXPECT_EQ(m->dono, ZObThread_getCurrentThreadId());
    // Destroying it from another thread throws the same; the mutex is neither destroyed nor released.
    std::thread destroi([&] { mensagem = captura([&] { ZliberaObjeto(m.get()); }).mensagem; });
    destroi.join();
    EXPECT_EQ(mensagem, "eu->thread != estaThread");
    // The rtti is still set, showing the object survived the failed destruction.
    EXPECT_EQ(m->ob.rtti, ZObMutex_rtti());
    ZObMutex_libera(m.get());
}

// While the main thread holds 7, the other thread gets 8 at once but waits for 7.
TEST(Grupos, RecursosIguaisBloqueiamDiferentesNao) {
    Objeto<ZGrupoDeRecursos> g(ZGrupoDeRecursos_rtti);
    ZGrupoDeRecursos_requisita0(g.get(), 7, "g.c", 1);
    std::atomic<int> oito{0}, sete{0};
    std::thread t([&] {
        ZGrupoDeRecursos_requisita0(g.get(), 8, "g.c", 2);
        oito = 1;
        ZGrupoDeRecursos_libera(g.get(), 8);
        ZGrupoDeRecursos_requisita0(g.get(), 7, "g.c", 3);
        sete = 1;
        ZGrupoDeRecursos_libera(g.get(), 7);
    });
    espera(oito, 1);
    EXPECT_EQ(oito.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sete.load(), 0);
    ZGrupoDeRecursos_libera(g.get(), 7);
    t.join();
    EXPECT_EQ(sete.load(), 1);
    // Entries remain after release: requesting 7 and 8 leaves two.
    EXPECT_EQ(ZMapa_tam(g.get()), 2u);
}

TEST(Grupos, ThreadsDisputamOPrimeiroUsoDoGrupoGlobal) {
    // Many threads count themselves in and take the same new resources at once: one mutex per number, one
    // group, and the counter back at 0 at the end.
    std::atomic<int> largada{0};
    // largada holds all eight threads back so they reach the global group together.
    std::atomic<int> dentro{0}, maximo{0};
    std::vector<std::thread> ts;
    for (int i = 0; i < 8; ++i) {
        ts.emplace_back([&] {
            while (largada.load() == 0) std::this_thread::yield();
            // Each thread enters the framework's exception handling before using resources, and
            // leaves it at the end.
            ZiniciaExcecoes();
            for (int k = 0; k < 20; ++k) {
                // A null group means the global one; k % 3 cycles through resources 100, 101 and
                // 102.
                ZrequisitaRecurso0(nullptr, 100 + k % 3, "r.c", k);
                // Only while holding 100, the thread counts itself in; maximo keeps the peak,
                // which must stay 1.
                if (k % 3 == 0) {
                    const int d = ++dentro;
                    int m = maximo.load();
                    // Raises maximo to d only if d is larger; a failed exchange reloads m, and the
                    // loop retries.
                    while (d > m && !maximo.compare_exchange_weak(m, d)) {
                    }
                    --dentro;
                }
                ZliberaRecurso(nullptr, 100 + k % 3);
            }
            ZfinalizaExcecoes();
        });
    }
    largada = 1;
    for (auto &t : ts) t.join();
    EXPECT_EQ(maximo.load(), 1) << "resource 100 was held by two threads at once";
}

TEST(Retentor, TrocaDeRecursoELiberaAoDestruir) {
    ZiniciaExcecoes();
    ZRetentor *r = nullptr;
    ZalocaObjeto(&r, ZRetentor_rtti);
    // Requesting 6 makes the holder let go of 5, so the other thread gets 5 but waits for 6 until
    // the holder is destroyed.
    ZRetentor_requisita0(r, nullptr, 5, "r.c", 1);
    ZRetentor_requisita0(r, nullptr, 6, "r.c", 2);
    std::atomic<int> cinco{0}, seis{0};
    std::thread t([&] {
        ZrequisitaRecurso0(nullptr, 5, "t.c", 1);
        cinco = 1;
        ZliberaRecurso(nullptr, 5);
        ZrequisitaRecurso0(nullptr, 6, "t.c", 2);
        seis = 1;
        ZliberaRecurso(nullptr, 6);
    });
    espera(cinco, 1);
    EXPECT_EQ(cinco.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seis.load(), 0);
    // Destroying the holder releases 6.
    ZliberaObjeto(r);
    t.join();
    EXPECT_EQ(seis.load(), 1);
    ZfinalizaExcecoes();
}

std::atomic<int> voltas{0};

// Loops while the thread is alive; stop makes isAlive return 0, which ends the loop.
void conta_voltas(ZObThread *t) {
    while (ZObThread_isAlive(t) != 0) {
        ++voltas;
        Zyield();
    }
}

void volta_logo(ZObThread *) { ++voltas; }

// A thread class row is the plain rtti row plus run, start and stop; both classes use the
// framework's start and stop with their own run.
const ZDefinicaoRttiThread kContador = {
    {ZObThread_rtti, "Contador", sizeof(ZObThread), nullptr, nullptr}, conta_voltas, ZObThread_startImpl,
    ZObThread_stopImpl};
const ZDefinicaoRtti *Contador_rtti() { return &kContador.rtti; }
const ZDefinicaoRttiThread kCurto = {
    {ZObThread_rtti, "Curto", sizeof(ZObThread), nullptr, nullptr}, volta_logo, ZObThread_startImpl,
    ZObThread_stopImpl};
const ZDefinicaoRtti *Curto_rtti() { return &kCurto.rtti; }

TEST(ObThread, IniciaParaEDestroi) {
    voltas = 0;
    ZObThread *t = nullptr;
    ZalocaObjeto(&t, Contador_rtti);
    ZObThread_start(t);
    EXPECT_EQ(ZObThread_isAlive(t), 1);
    // The thread is already running, so a second start does nothing.
    ZObThread_start(t);  // running: nothing
    espera(voltas, 3);
    ZObThread_stop(t);
    EXPECT_EQ(ZObThread_isAlive(t), 0);
    const int depois = voltas.load();
    // A second stop runs no more rounds, so the count stays unchanged.
    ZObThread_stop(t);
    EXPECT_EQ(voltas.load(), depois);
    // Started and destroyed at once: the destructor waits for the run.
    ZObThread_start(t);
    ZliberaObjeto(t);

    ZObThread *curto = nullptr;
    ZalocaObjeto(&curto, Curto_rtti);
    ZObThread_start(curto);
    for (int i = 0; i < kSeguranca_ms && ZObThread_isAlive(curto) != 0; ++i) Zyield();
    ZObThread_stop(curto);  // run already returned: back at once
    ZliberaObjeto(curto);
}

// A plain ZObThread has no run, so starting it throws inside the thread and the thread ends.
TEST(ObThread, RunAbstratoLancaEThreadTermina) {
    ZObLOG_muda_opcoes(ZOBLOG_EXCECAO);
    Objeto<ZObThread> t(ZObThread_rtti);
    ZObThread_start(t.get());
    for (int i = 0; i < kSeguranca_ms && ZObThread_isAlive(t.get()) != 0; ++i) Zyield();
    EXPECT_EQ(ZObThread_isAlive(t.get()), 0);
    // The detached thread still writes its last line after run ends: the process must not end under it.
    for (int i = 0; i < kSeguranca_ms && log_do_framework().find("Terminando thread") == std::string::npos; ++i) Zyield();
    ZObLOG_muda_opcoes(0);
}

std::atomic<int> executou{0};
// Stores the argument, then throws ZExcRede out of the thread body.
void lanca_na_thread(void *arg) {
    executou = *static_cast<int *>(arg);
    ZContextoTry_throw(ZExcRede_rtti, "escapou da thread", "fn.c", 3);
}

TEST(ExecutaThread, ExcecaoQueEscapaVaiProLog) {
    ZObLOG_muda_opcoes(ZOBLOG_EXCECAO);
    executou = 0;
    int valor = 42;
    ZexecutaThread(lanca_na_thread, &valor);  // returns once the thread took its arguments
    // The end line follows the exception's line, so waiting for it means both are written.
    for (int i = 0; i < kSeguranca_ms && log_do_framework().find("Terminando thread") == std::string::npos; ++i) Zyield();
    ZObLOG_muda_opcoes(0);
    EXPECT_EQ(executou.load(), 42);
    const std::string log = log_do_framework();
    // The logged format is "Excecao <class> em file(line):message".
    EXPECT_NE(log.find("Excecao ZExcRede em fn.c(3):escapou da thread"), std::string::npos) << log;
    EXPECT_NE(log.find("========== Iniciando thread"), std::string::npos);
}

}  // namespace
