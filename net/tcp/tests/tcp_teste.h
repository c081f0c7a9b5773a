// Helpers of the engine's tests: configuration files, pumping the engine, session definitions, the clock.
#ifndef PVTCP_TESTS_TCP_TESTE_H
#define PVTCP_TESTS_TCP_TESTE_H

#include "pvtcp.h"
#include "tcp_internal.h"
#include "pvtest_tcp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace tcpteste {

inline void grava(const std::string &caminho, const std::string &texto) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << texto;
}

inline void bomba() { ZTCP_escalador(); }

// Runs the scheduler about every millisecond until cond holds, for at most segundos; whether it held.
template <typename C>
bool bombeia_ate(C cond, double segundos = 60.0) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    for (;;) {
        ZTCP_escalador();
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= fim) return false;
        pvtest::um_ms();
    }
}

// Runs the scheduler for about ms milliseconds.
inline void bombeia_por(int ms) {
    bombeia_ate([] { return false; }, ms / 1000.0);
}

// Runs the scheduler until listen controller indice listens (its first listener in state 2).
inline bool escuta_pronta(int indice = 0) {
    return bombeia_ate([indice] {
        if (LZTCPd.ctrllisten == nullptr || indice >= LZTCPd.n_ctrllisten) return false;
        const ZTCP_CTRLLISTEN &c = LZTCPd.ctrllisten[indice];
        return c.listeners != nullptr && c.listeners[0] != nullptr && c.listeners[0]->estado == 2;
    });
}

// A command to the peer while the engine runs.
inline std::string pede(const std::string &comando) { return pvtest::pede(comando, bomba); }

inline ZTCP_DEFINSESSAO definicao(int tipo, uint8_t s1 = 0xCF, uint8_t s2 = 0xCF, int idle = 0, int necess = 0,
                                  int fila = 0) {
    return ZTCP_DEFINSESSAO{tipo, fila, idle, necess, ZTCP_IDLE_NADA, s1, s2};
}

// The clock jumps segundos ahead (libfaketime reads faketime.rc at every call).
inline void avanca_relogio(int segundos) { grava("faketime.rc", "+" + std::to_string(segundos) + "\n"); }

// The oldest message of queue fila as bytes, dropped from the queue; "?" when there is none.
inline std::string tira_mensagem(int fila = 0) {
    ZTCP_MSGRX m{};
    if (ZTCP_rx_le_mensagem(fila, &m) != 0) return "?";
    std::string s(reinterpret_cast<const char *>(m.mensagem), m.mensagem != nullptr ? m.tamanho : 0);
    ZTCP_rx_avanca_fila(fila);
    return s;
}

// A session of kind def to 127.0.0.1:porta, started; its handle.
inline ZTCP_HSESSAO conecta(const ZTCP_DEFINSESSAO &def, int porta, const char *ip = "127.0.0.1") {
    ZTCP_HSESSAO h{};
    EXPECT_EQ(ZTCP_sessao_inicia(&h, &def, ZTCP_END_TEXTO, ip, porta), 0);
    return h;
}

// The outcome of a transmission once it is no longer under way (the entry released).
inline int espera_fim_tx(uint16_t id, int *codigo = nullptr) {
    int r = ZTCP_VERIF_EM_CURSO;
    int c = 0;
    bombeia_ate([&] {
        r = ZTCP_sessao_verifica_transmissao(id, 0, &c, nullptr);
        return r != ZTCP_VERIF_EM_CURSO;
    });
    ZTCP_sessao_verifica_transmissao(id, 1, nullptr, nullptr);
    if (codigo != nullptr) *codigo = c;
    return r;
}

}  // namespace tcpteste

#endif  // PVTCP_TESTS_TCP_TESTE_H
