// A test's wait for something it expects (bytes, a connection, a close, a thread's signal, a peer's start), and its
// bound: the waits return as soon as it happens, so the bound only ends a hung case, and no loaded machine (tests
// under qemu-i386 or the sanitizers, beside other jobs on two cores) reaches it. A check that nothing comes keeps
// its own short window.
#ifndef PVTEST_ESPERA_H
#define PVTEST_ESPERA_H

#include <chrono>
#include <thread>

namespace pvtest {

constexpr int kSeguranca_s = 60;
constexpr int kSeguranca_ms = kSeguranca_s * 1000;

// Polls until condicao holds, a millisecond apart; false when limite_ms passed first. The time is the monotonic
// clock's, which a preloaded faked clock leaves alone (running fast, a faked clock shortens the pauses instead).
template <typename F>
bool ate_que(F condicao, int limite_ms = kSeguranca_ms) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(limite_ms);
    while (!condicao()) {
        if (std::chrono::steady_clock::now() >= limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace pvtest

#endif  // PVTEST_ESPERA_H
