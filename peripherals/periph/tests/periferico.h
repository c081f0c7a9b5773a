// What the peripheral layer's tests share: a fresh POS4000 terminal and USB keyboard, the keyboard buffer
// without its terminal sources, the clock (held still, or running fast for the layer's spinning waits), and the
// layer's log as lines.
#ifndef PERIFERICO_TESTE_H
#define PERIFERICO_TESTE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "pos4000_sim.h"
#include "pvkeyboard.h"
#include "pvperiph.h"
#include "pvtest_espera.h"
#include "pvtest_log.h"
#include "tecusb_sim.h"

namespace periferico {

// faketime.rc: "2026-03-02 10:00:00.000" holds the clock still there; "@2026-03-02 10:00:00 x50" runs it fifty
// times faster, so that a wait of a second spins for 20 ms.
inline void relogio(const std::string &especificacao) {
    if (std::FILE *f = std::fopen("faketime.rc", "w")) {
        std::fprintf(f, "%s\n", especificacao.c_str());
        std::fclose(f);
    }
}
inline void relogio_rapido() { relogio("@2026-03-02 10:00:00 x50"); }
// "@2026-03-02 10:00:00 i0.001": the clock moves a millisecond at each reading and never by itself, so that a wait
// of the layer on it (a keyboard command's send gives up after 3 s) lasts thousands of readings, however slowly a
// loaded machine runs the steps between them. (Readings of other processes sharing the faked clock's state move it
// too, now and then.)
inline void relogio_por_leitura() { relogio("@2026-03-02 10:00:00 i0.001"); }

// Every key code waiting in the keyboard buffer, taken.
inline std::vector<int> teclas() {
    std::vector<int> r;
    for (int t; (t = BIOSTEC_so_func00()) != BIOSTEC_SEM_TECLA;) r.push_back(t);
    return r;
}

// The waits for what a test expects run on the monotonic clock, which the faked one leaves alone (running fast,
// the faked clock shortens the sleeps too).
constexpr auto kSeguranca = std::chrono::seconds(pvtest::kSeguranca_s);

// Runs the serial layer (and the sender's steps) until the condition holds.
template <typename F>
bool ate(F condicao) {
    const auto limite = std::chrono::steady_clock::now() + kSeguranca;
    for (;;) {
        SERIPC_escalador();
        if (condicao()) return true;
        if (std::chrono::steady_clock::now() >= limite) return false;
        usleep(1000);
    }
}

inline std::vector<std::string> log() { return pvtest::linhas_do_log("LOGPERIF"); }

// The log lines holding a text.
inline std::vector<std::string> log_com(const std::string &texto) {
    std::vector<std::string> r;
    for (const std::string &l : log()) {
        if (l.find(texto) != std::string::npos) r.push_back(l);
    }
    return r;
}

inline std::vector<std::string> linhas(const char *diario) {
    std::vector<std::string> r;
    std::string s = diario;
    for (size_t i = 0; i <= s.size();) {
        size_t fim = s.find('\n', i);
        if (fim == std::string::npos) fim = s.size();
        if (fim > i) r.push_back(s.substr(i, fim - i));
        i = fim + 1;
    }
    return r;
}

class Periferico : public ::testing::Test {
 protected:
    void SetUp() override {
        relogio_rapido();
        K4SIM_reinicia();
        TECUSB_reinicia();
        BIOSTEC_habilitado = 0;
        BIOSTEC_limpa_buffer();
    }
    void TearDown() override { std::remove("faketime.rc"); }
};

}  // namespace periferico

#endif
