// Tests of the thread handles: start, arguments, stop at the heartbeat, end handlers, join, detach and guards.
#include "pvthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Relogio = std::chrono::steady_clock;

// Polls cond every millisecond; gives up after a minute, which only a condition that never comes reaches.
template <typename Cond>
bool espera_que(Cond cond) {
    // A true condition ends the poll at once; only a hang reaches the minute.
    const auto limite = Relogio::now() + std::chrono::seconds(60);
    while (!cond()) {
        if (Relogio::now() > limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Shared between a test and its body. The flags cross threads while the body runs, so they are
// atomic. recebido, valor and eu are read only after a join or after execucoes has changed.
struct Estado {
    std::atomic<int> execucoes{0};
    std::atomic<bool> parar{false};
    std::atomic<bool> limpou{false};
    std::atomic<bool> saiu_do_laco{false};
    ZTHREAD *recebido = nullptr;
    void *valor = nullptr;
    pthread_t eu{};
};

void corpo_curto(ZTHREAD *thread, void *dados, void *valor) {
    auto *e = static_cast<Estado *>(dados);
    e->recebido = thread;
    e->valor = valor;
    e->eu = pthread_self();
    // Counted last, so a test that sees the count has seen the fields set above it.
    e->execucoes.fetch_add(1);
}

// Runs only when the thread is cancelled: pthread_cleanup_pop(0) removes it without running it on
// a normal exit.
void marca_limpeza(void *dados) {
    static_cast<Estado *>(dados)->limpou = true;
}

// Spins on the heartbeat only, so that the heartbeat is the one cancellation point it meets.
void corpo_em_laco(ZTHREAD *thread, void *dados, void *) {
    auto *e = static_cast<Estado *>(dados);
    // The push and pop must pair in the same scope. The handler therefore covers exactly the loop.
    pthread_cleanup_push(marca_limpeza, e);
    e->execucoes.fetch_add(1);
    while (!e->parar.load()) {
        // The heartbeat calls pthread_testcancel, so a pending stop request ends the thread here.
        ZTHREAD_escalador(thread);
        std::this_thread::yield();
    }
    e->saiu_do_laco = true;
    pthread_cleanup_pop(0);
}

// True once the handle is gone (freed by its detached thread, or destroyed).
bool liberado(ZTHREAD *h) {
    // A started handle keeps its thread's identity while it is valid.
    return ZTHREAD_ident(h) == pthread_t{} && ZTHREAD_espera_terminar(h) == ZTHREAD_INVALIDO;
}

TEST(Thread, RunsTheBodyWithItsHandleAndBothValues) {
    ZTHREAD *h = ZTHREAD_cria();
    ASSERT_NE(h, nullptr);
    // A handle never started reports the zero thread identity.
    EXPECT_EQ(ZTHREAD_ident(h), pthread_t{});
    Estado e;
    int marca = 0;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_curto, &e, &marca, 0), ZTHREAD_OK);
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    EXPECT_EQ(e.execucoes.load(), 1);
    EXPECT_EQ(e.recebido, h);
    EXPECT_EQ(e.valor, &marca);
    // The handle's identity is the pthread_t the body saw for itself.
    EXPECT_TRUE(pthread_equal(ZTHREAD_ident(h), e.eu));
    ZTHREAD_destroi(h);
}

TEST(Thread, SecondStartWhileRunningStartsNothing) {
    ZTHREAD *h = ZTHREAD_cria();
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_em_laco, &e, nullptr, 0), ZTHREAD_OK);
    ASSERT_TRUE(espera_que([&] { return e.execucoes.load() == 1; }));
    // While the first run is in course, a second start returns OK and changes nothing, so the
    // count stays 1.
    EXPECT_EQ(ZTHREAD_dispara(h, corpo_em_laco, &e, nullptr, 0), ZTHREAD_OK);
    e.parar = true;
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    EXPECT_EQ(e.execucoes.load(), 1);
    ZTHREAD_destroi(h);
}

TEST(Thread, StopRequestEndsTheBodyAtItsHeartbeatAndRunsItsEndHandlers) {
    ZTHREAD *h = ZTHREAD_cria();
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_em_laco, &e, nullptr, 0), ZTHREAD_OK);
    ASSERT_TRUE(espera_que([&] { return e.execucoes.load() == 1; }));
    // The cancel takes effect at the next heartbeat. The cleanup handlers then run in reverse
    // order: marca_limpeza first, then the service's end handler, which clears the running state.
    EXPECT_EQ(ZTHREAD_manda_terminar(h), ZTHREAD_OK);
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    EXPECT_TRUE(e.limpou.load());
    EXPECT_FALSE(e.saiu_do_laco.load());
    // The service's own end handler ran too: the handle can start again.
    e.parar = true;
    // parar is already true, so this run leaves its loop normally and skips marca_limpeza.
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_em_laco, &e, nullptr, 0), ZTHREAD_OK);
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    EXPECT_EQ(e.execucoes.load(), 2);
    EXPECT_TRUE(e.saiu_do_laco.load());
    ZTHREAD_destroi(h);
}

TEST(Thread, CancelledDetachedThreadFreesItsHandle) {
    ZTHREAD *h = ZTHREAD_cria();
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_em_laco, &e, nullptr, ZTHREAD_DESTACADO), ZTHREAD_OK);
    ASSERT_TRUE(espera_que([&] { return e.execucoes.load() == 1; }));
    // A detached thread cannot be joined, so the wait fails instead of blocking.
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_FALHOU);
    EXPECT_EQ(ZTHREAD_manda_terminar(h), ZTHREAD_OK);
    // For a detached thread, the end handler removes the handle from the registry and frees it
    // once no call is using it. liberado then gets ZTHREAD_INVALIDO from the registry lookup
    // alone.
    EXPECT_TRUE(espera_que([&] { return liberado(h); }));
    EXPECT_TRUE(e.limpou.load());
    EXPECT_FALSE(e.saiu_do_laco.load());
}

TEST(Thread, DetachedThreadFreesItsHandleAtItsEnd) {
    ZTHREAD *h = ZTHREAD_cria();
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_curto, &e, nullptr, ZTHREAD_DESTACADO), ZTHREAD_OK);
    EXPECT_TRUE(espera_que([&] { return liberado(h); }));
    EXPECT_EQ(e.execucoes.load(), 1);
    ZTHREAD_destroi(h);  // ignored: the handle is no longer valid
}

TEST(Thread, DetachingARunningThreadMakesItFreeItself) {
    ZTHREAD *h = ZTHREAD_cria();
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_em_laco, &e, nullptr, 0), ZTHREAD_OK);
    ASSERT_TRUE(espera_que([&] { return e.execucoes.load() == 1; }));
    // Detaching a running thread marks it detached, so its end handler frees the handle.
    EXPECT_EQ(ZTHREAD_destaca(h), ZTHREAD_OK);
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_FALHOU);
    e.parar = true;
    EXPECT_TRUE(espera_que([&] { return liberado(h); }));
}

TEST(Thread, DetachingAnEndedThreadFreesTheHandleAtOnce) {
    ZTHREAD *h = ZTHREAD_cria();
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_curto, &e, nullptr, 0), ZTHREAD_OK);
    ASSERT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    EXPECT_EQ(ZTHREAD_destaca(h), ZTHREAD_OK);
    // The run has ended and been joined, so detaching removes the handle from the registry at
    // once.
    EXPECT_TRUE(liberado(h));
}

TEST(Thread, DetachingAHandleNeverStartedLeavesItUsable) {
    ZTHREAD *h = ZTHREAD_cria();
    // With no start and no end recorded, detaching returns OK without marking anything.
    EXPECT_EQ(ZTHREAD_destaca(h), ZTHREAD_OK);
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_curto, &e, nullptr, 0), ZTHREAD_OK);
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    EXPECT_EQ(e.execucoes.load(), 1);
    ZTHREAD_destroi(h);
}

TEST(Thread, HandleNotRunningAnswersStopAndWaitWithZero) {
    ZTHREAD *h = ZTHREAD_cria();
    EXPECT_EQ(ZTHREAD_manda_terminar(h), ZTHREAD_OK);
    // Nothing is running and no thread is joinable, so both calls return OK at once.
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_curto, &e, nullptr, 0), ZTHREAD_OK);
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    // The first join cleared the joinable mark, so a second join returns OK without calling
    // pthread_join.
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    EXPECT_EQ(ZTHREAD_manda_terminar(h), ZTHREAD_OK);
    ZTHREAD_destroi(h);
}

TEST(Thread, EndedThreadNotJoinedStartsAgain) {
    ZTHREAD *h = ZTHREAD_cria();
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_curto, &e, nullptr, 0), ZTHREAD_OK);
    // Starting again does nothing until the first run has ended; then it reaps it and starts anew.
    EXPECT_TRUE(espera_que([&] {
        // Each poll calls start. While the first run is still going, start returns OK and does
        // nothing. Once it has ended, start joins it and begins a second run.
        EXPECT_EQ(ZTHREAD_dispara(h, corpo_curto, &e, nullptr, 0), ZTHREAD_OK);
        return e.execucoes.load() >= 2;
    }));
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    ZTHREAD_destroi(h);
}

TEST(Thread, DestroyingTheHandleOfARunningThreadLeavesTheThreadToFinish) {
    ZTHREAD *h = ZTHREAD_cria();
    Estado e;
    ASSERT_EQ(ZTHREAD_dispara(h, corpo_em_laco, &e, nullptr, 0), ZTHREAD_OK);
    ASSERT_TRUE(espera_que([&] { return e.execucoes.load() == 1; }));
    // The handle leaves the registry, but its thread still holds the record. The record is freed
    // only by the end handler.
    ZTHREAD_destroi(h);
    EXPECT_TRUE(liberado(h));
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_INVALIDO);
    e.parar = true;
    EXPECT_TRUE(espera_que([&] { return e.saiu_do_laco.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // its end handler frees the record
}

TEST(Thread, MissingBodyFails) {
    ZTHREAD *h = ZTHREAD_cria();
    // Without a body nothing starts, and the handle keeps the zero identity.
    EXPECT_EQ(ZTHREAD_dispara(h, nullptr, nullptr, nullptr, 0), ZTHREAD_FALHOU);
    EXPECT_EQ(ZTHREAD_ident(h), pthread_t{});
    ZTHREAD_destroi(h);
}

TEST(Thread, EveryOperationRefusesANullHandle) {
    EXPECT_EQ(ZTHREAD_dispara(nullptr, corpo_curto, nullptr, nullptr, 0), ZTHREAD_INVALIDO);
    EXPECT_EQ(ZTHREAD_manda_terminar(nullptr), ZTHREAD_INVALIDO);
    EXPECT_EQ(ZTHREAD_espera_terminar(nullptr), ZTHREAD_INVALIDO);
    EXPECT_EQ(ZTHREAD_destaca(nullptr), ZTHREAD_INVALIDO);
    EXPECT_EQ(ZTHREAD_ident(nullptr), pthread_t{});
    // The void calls on a null handle just return.
    ZTHREAD_escalador(nullptr);
    ZTHREAD_destroi(nullptr);
}

TEST(Thread, EveryOperationRefusesAHandleWithAnOverwrittenGuard) {
    ZTHREAD *h = ZTHREAD_cria();
    uint32_t salvo;
    // guarda_inicio is the record's first member, so the first four bytes of the handle hold it.
    std::memcpy(&salvo, h, sizeof salvo);
    // XOR with 0x01010101 flips one bit in each byte, so the stored value always differs from the
    // guard.
    const uint32_t lixo = salvo ^ 0x01010101u;
    std::memcpy(static_cast<void *>(h), &lixo, sizeof lixo);

    Estado e;
    EXPECT_EQ(ZTHREAD_dispara(h, corpo_curto, &e, nullptr, 0), ZTHREAD_INVALIDO);
    EXPECT_EQ(ZTHREAD_manda_terminar(h), ZTHREAD_INVALIDO);
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_INVALIDO);
    EXPECT_EQ(ZTHREAD_destaca(h), ZTHREAD_INVALIDO);
    EXPECT_EQ(ZTHREAD_ident(h), pthread_t{});
    ZTHREAD_escalador(h);
    ZTHREAD_destroi(h);  // ignored
    EXPECT_EQ(e.execucoes.load(), 0);

    // With the guard restored the handle is accepted again. It never started, so the join returns
    // OK.
    std::memcpy(static_cast<void *>(h), &salvo, sizeof salvo);
    EXPECT_EQ(ZTHREAD_espera_terminar(h), ZTHREAD_OK);
    ZTHREAD_destroi(h);
}

TEST(Thread, DestroyedHandleIsInvalid) {
    ZTHREAD *h = ZTHREAD_cria();
    // Destroying invalidates the handle. With no thread and no call in progress, the record is
    // freed as the call returns.
    ZTHREAD_destroi(h);
    EXPECT_EQ(ZTHREAD_dispara(h, corpo_curto, nullptr, nullptr, 0), ZTHREAD_INVALIDO);
    EXPECT_EQ(ZTHREAD_destaca(h), ZTHREAD_INVALIDO);
    // A handle absent from the registry is ignored, so a second destroy does nothing.
    ZTHREAD_destroi(h);
}

}  // namespace
