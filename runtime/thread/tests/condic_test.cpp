// Tests of the timed condition waits: time up, signalled, and waits on a predicate.
#include "pvthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "pvtest_espera.h"

namespace {

using Relogio = std::chrono::steady_clock;

using pvtest::kSeguranca_ms;

// The predicate's state lives in a global because pronto is passed as a plain function pointer
// with no argument. SetUp resets it, so no test sees another's value.
std::atomic<int> g_pronto{0};

int pronto() {
    return g_pronto.load();
}

// Uses the monotonic steady clock, so a change of the wall clock cannot stretch or shrink a
// measured wait.
long long ms_desde(Relogio::time_point inicio) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - inicio).count();
}

class CondicTest : public ::testing::Test {
protected:
    void SetUp() override {
        pthread_mutex_init(&c_.mutex, nullptr);
        pthread_cond_init(&c_.cond, nullptr);
        g_pronto = 0;
    }
    void TearDown() override {
        // Setting parar_ before the join lets the signaller's loop see it within one 10 ms sleep.
        // The condition and mutex are destroyed only after that join, because the signaller still
        // locks and broadcasts on them.
        parar_ = true;
        if (sinaleiro_.joinable()) sinaleiro_.join();
        pthread_cond_destroy(&c_.cond);
        pthread_mutex_destroy(&c_.mutex);
    }

    // Signals the condition every 10 ms until the test ends; after vezes_ate_pronto signals the predicate holds.
    void sinaliza_sempre(int vezes_ate_pronto) {
        sinaleiro_ = std::thread([this, vezes_ate_pronto] {
            // i starts at 1, so a count of 0 or -1 never matches and the predicate never holds.
            // With 5, g_pronto turns 1 on the fifth broadcast, about 50 ms in.
            for (int i = 1; !parar_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                pthread_mutex_lock(&c_.mutex);
                // The flag is set under the mutex before broadcasting, so a woken waiter that
                // rechecks the predicate sees it.
                if (i == vezes_ate_pronto) g_pronto = 1;
                pthread_cond_broadcast(&c_.cond);
                pthread_mutex_unlock(&c_.mutex);
            }
        });
    }

    // The caller holds a default mutex exactly when trying it again reports it busy.
    bool mutex_retido() {
        // If the mutex is free, the trylock takes it and this reports false.
        return pthread_mutex_trylock(&c_.mutex) == EBUSY;
    }

    ZCONDIC c_{};
    std::thread sinaleiro_;
    std::atomic<bool> parar_{false};
};

TEST_F(CondicTest, TimeUpWithoutSignalReturnsOneWithTheMutexHeld) {
    const auto inicio = Relogio::now();
    EXPECT_EQ(ZCONDIC_req_espera_tempo(&c_, 250), 1);
    const long long ms = ms_desde(inicio);
    // The bound sits 5 ms under the 250 ms asked, leaving room for timer granularity.
    EXPECT_GE(ms, 245);
    EXPECT_TRUE(mutex_retido());
    // Each wait returns with the mutex held, so the test releases it before TearDown destroys the
    // mutex.
    pthread_mutex_unlock(&c_.mutex);
}

TEST_F(CondicTest, SignalEndsTheWaitWithTheMutexHeld) {
    // With a count of 0 the predicate is never set; only the broadcasts end this wait.
    sinaliza_sempre(0);
    EXPECT_EQ(ZCONDIC_req_espera_tempo(&c_, kSeguranca_ms), 0);  // 1 had the time run out
    EXPECT_TRUE(mutex_retido());
    pthread_mutex_unlock(&c_.mutex);
}

TEST_F(CondicTest, PredicateAlreadyHoldingReturnsAtOnce) {
    g_pronto = 1;
    // Nothing signals: a wait would last past the test's own time-out.
    EXPECT_EQ(ZCONDIC_req_espera_cond_tempo(&c_, 3600 * 1000, pronto), 0);
    EXPECT_TRUE(mutex_retido());
    pthread_mutex_unlock(&c_.mutex);
}

TEST_F(CondicTest, WaitGoesOnThroughSignalsUntilThePredicateHolds) {
    // The first four broadcasts wake the waiter while the predicate is still false, and it must
    // wait again. Only the fifth, at about 50 ms, lets it return 0.
    sinaliza_sempre(5);
    EXPECT_EQ(ZCONDIC_req_espera_cond_tempo(&c_, kSeguranca_ms, pronto), 0);
    EXPECT_EQ(g_pronto.load(), 1);
    EXPECT_TRUE(mutex_retido());
    pthread_mutex_unlock(&c_.mutex);
}

TEST_F(CondicTest, PredicateThatNeverHoldsTimesOutDespiteSignals) {
    sinaliza_sempre(-1);
    const auto inicio = Relogio::now();
    EXPECT_EQ(ZCONDIC_req_espera_cond_tempo(&c_, 200, pronto), 1);
    EXPECT_GE(ms_desde(inicio), 195);
    EXPECT_TRUE(mutex_retido());
    pthread_mutex_unlock(&c_.mutex);
}

TEST_F(CondicTest, NullPredicateNeverHolds) {
    g_pronto = 1;
    // g_pronto is 1, yet the null predicate counts as never holding. The wait runs out its 50 ms
    // and returns 1.
    EXPECT_EQ(ZCONDIC_req_espera_cond_tempo(&c_, 50, nullptr), 1);
    EXPECT_TRUE(mutex_retido());
    pthread_mutex_unlock(&c_.mutex);
}

TEST(Condic, NullRecordIsAnError) {
    // A null record returns 2, apart from 0 for signalled and 1 for time up.
    EXPECT_EQ(ZCONDIC_req_espera_tempo(nullptr, 10), 2);
    EXPECT_EQ(ZCONDIC_req_espera_cond_tempo(nullptr, 10, pronto), 2);
}

}  // namespace

extern "C" size_t pvthread_c_tamanho_condic(void);
extern "C" int pvthread_c_roda(int *saida);

namespace {

TEST(CHeader, CallerWrittenInCRunsAThread) {
    // Equal sizes show that the C compilation and this C++ one agree on the record's layout.
    EXPECT_EQ(pvthread_c_tamanho_condic(), sizeof(ZCONDIC));
    int saida = 0;
    EXPECT_EQ(pvthread_c_roda(&saida), ZTHREAD_OK);
    // The C body stores whether its valor is non-null. It was started with the handle itself as
    // valor, so saida becomes 1.
    EXPECT_EQ(saida, 1);
}

}  // namespace
