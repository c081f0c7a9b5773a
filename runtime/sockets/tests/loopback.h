// Helpers of the socket tests: records in test storage, loopback addresses, free ports and polling. The polls
// give up only after a time no loaded machine reaches (kSeguranca), so that a fault ends the test, not a slow peer.
#ifndef PVSOCKETS_TESTS_LOOPBACK_H
#define PVSOCKETS_TESTS_LOOPBACK_H

#include "pvsockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "pvtest_espera.h"

namespace pvtest {

using Relogio = std::chrono::steady_clock;

constexpr double kSeguranca = kSeguranca_s;

// A record in zeroed storage of ZSQT_TAM_CTRL bytes, ended when the test leaves it.
class Registro {
public:
    Registro() {
        std::memset(bytes_, 0, sizeof bytes_);
        ZSQT_inicializa(z());
    }
    ~Registro() { ZSQT_encerra(z()); }
    Registro(const Registro &) = delete;
    Registro &operator=(const Registro &) = delete;
    ZSQT *z() { return reinterpret_cast<ZSQT *>(bytes_); }

private:
    alignas(16) unsigned char bytes_[ZSQT_TAM_CTRL];
};

inline sockaddr_in loopback(int porta) {
    sockaddr_in a{};
    EXPECT_EQ(ZSQT_inet_addr(&a, "127.0.0.1", porta), ZSQT_OK);
    return a;
}

// A port of the loopback address where nothing listens now (the system's choice, released at once).
inline int porta_livre() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t n = sizeof a;
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

// The port a listening record got from the system.
inline int porta_de(ZSQT *z) {
    sockaddr_in a{};
    EXPECT_EQ(ZSQT_pega_local(z, &a), ZSQT_OK);
    return ZSQT_extrai_port(&a);
}

// Calls f every millisecond while it returns enquanto, for at most segundos; returns its last result.
template <typename F>
int espera(F f, int enquanto, double segundos = kSeguranca) {
    const auto limite = Relogio::now() + std::chrono::duration<double>(segundos);
    int r = f();
    while (r == enquanto && Relogio::now() < limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        r = f();
    }
    return r;
}

// Polls until cond holds, for at most segundos.
template <typename C>
bool espera_que(C cond, double segundos = kSeguranca) {
    return ate_que(cond, static_cast<int>(segundos * 1000));
}

// Connects z to 127.0.0.1:porta and waits for the connect to finish; the result of ZSQT_ve_se_conectou.
inline int conecta(ZSQT *z, int porta) {
    const sockaddr_in a = loopback(porta);
    const int r = ZSQT_dispara_conexao(z, &a, 5, nullptr);
    if (r != ZSQT_OK) return -r;
    return espera([&] { return ZSQT_ve_se_conectou(z); }, ZSQT_OK);
}

// Sends n bytes by polling, for at most segundos; true when all went.
inline bool envia_tudo(ZSQT *z, const void *dados, int n, double segundos = kSeguranca) {
    const auto *p = static_cast<const char *>(dados);
    int total = 0;
    const auto limite = Relogio::now() + std::chrono::duration<double>(segundos);
    while (total < n && Relogio::now() < limite) {
        int enviados = 0;
        const int r = ZSQT_envia_um_bloco(z, p + total, n - total, &enviados);
        if (r == ZSQT_ERRO) return false;
        total += enviados;
        if (r == ZSQT_FEITO) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return total == n;
}

// Receives until n bytes came, the connection ended or segundos passed; returns the count received.
inline int recebe_ate(ZSQT *z, void *buffer, int n, double segundos = kSeguranca) {
    auto *p = static_cast<char *>(buffer);
    int total = 0;
    const auto limite = Relogio::now() + std::chrono::duration<double>(segundos);
    while (total < n && Relogio::now() < limite) {
        int lidos = 0;
        const int r = ZSQT_recebe_um_bloco(z, p + total, n - total, &lidos);
        if (r == ZSQT_ERRO) break;
        total += lidos;
        if (r == ZSQT_FEITO) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return total;
}

}  // namespace pvtest

#endif  // PVSOCKETS_TESTS_LOOPBACK_H
