// The loss-prevention receivers a test runs on loopback: a UDP socket that collects datagrams, and a TCP listener
// whose connections complete in the system's backlog while the library under test runs in the test's own thread,
// then are taken, checked for their source address and port and read (or left unread, or closed mid-stream).
// Each test uses 127.0.0.x addresses of its own and ports the system chooses. Also a clock that runs fast under
// libfaketime, for the library's waits of seconds.
#ifndef PVTEST_RECEPTORES_H
#define PVTEST_RECEPTORES_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "pvtest_espera.h"

namespace pvtest {


inline sockaddr_in endereco_ipv4(const char *ip, int porta) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

inline int porta_de(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
    return ntohs(a.sin_port);
}

// A port of the address that nothing uses now (bound and released), for a library that binds a fixed one.
inline int porta_livre_em(const char *ip) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = endereco_ipv4(ip, 0);
    const int porta = bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0 ? porta_de(fd) : -1;
    close(fd);
    return porta;
}

// True when fd becomes readable within ms.
inline bool pronto(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

class ReceptorUdp {
  public:
    explicit ReceptorUdp(const char *ip) : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        const sockaddr_in a = endereco_ipv4(ip, 0);
        if (bind(fd_, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0) porta_ = porta_de(fd_);
    }
    ~ReceptorUdp() { close(fd_); }
    ReceptorUdp(const ReceptorUdp &) = delete;
    ReceptorUdp &operator=(const ReceptorUdp &) = delete;

    int porta() const { return porta_; }
    // The datagrams waiting, the first awaited up to ms (none: an empty list).
    std::vector<std::string> datagramas(int ms = kSeguranca_ms) {
        std::vector<std::string> lista;
        for (int espera = ms; pronto(fd_, espera); espera = 0) {
            char buffer[2048];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n < 0) break;
            lista.emplace_back(buffer, static_cast<size_t>(n));
        }
        return lista;
    }

  private:
    int fd_;
    int porta_ = -1;
};

class ReceptorTcp {
  public:
    // Listens on ip at a port the system chooses; a receive buffer of buffer bytes when it is not 0 (the
    // connections inherit it), so that a receiver that stops reading soon stops the sender.
    explicit ReceptorTcp(const char *ip, int buffer = 0) : escuta_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (buffer > 0) setsockopt(escuta_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        const sockaddr_in a = endereco_ipv4(ip, 0);
        if (bind(escuta_, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0 && listen(escuta_, 5) == 0)
            porta_ = porta_de(escuta_);
    }
    ~ReceptorTcp() {
        fecha_conexao();
        close(escuta_);
    }
    ReceptorTcp(const ReceptorTcp &) = delete;
    ReceptorTcp &operator=(const ReceptorTcp &) = delete;

    int porta() const { return porta_; }
    int conexoes() const { return conexoes_; }

    // Takes the next connection within ms, closing the current one first; false when none came.
    bool aceita(int ms = kSeguranca_ms) {
        fecha_conexao();
        if (!pronto(escuta_, ms)) return false;
        sockaddr_in a{};
        socklen_t n = sizeof a;
        conexao_ = accept4(escuta_, reinterpret_cast<sockaddr *>(&a), &n, SOCK_CLOEXEC);
        if (conexao_ < 0) return false;
        char ip[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
        origem_ = std::string(ip) + ":" + std::to_string(ntohs(a.sin_port));
        ++conexoes_;
        return true;
    }
    // True when a connection waits in the backlog.
    bool conexao_pendente(int ms = 0) { return pronto(escuta_, ms); }
    // The source "address:port" of the current connection.
    const std::string &origem() const { return origem_; }

    // Reads the current connection until it has given n bytes in all, or ms passed, or it ended; returns what it
    // gave since it was taken.
    const std::string &le(size_t n, int ms = kSeguranca_ms) {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (conexao_ >= 0 && recebido_.size() < n) {
            using std::chrono::milliseconds;
            const auto falta = std::chrono::duration_cast<milliseconds>(fim - std::chrono::steady_clock::now()).count();
            if (falta <= 0 || !pronto(conexao_, static_cast<int>(falta))) break;
            char buffer[4096];
            const ssize_t lidos = recv(conexao_, buffer, sizeof buffer, 0);
            fim_ = lidos == 0;
            if (lidos <= 0) break;
            recebido_.append(buffer, static_cast<size_t>(lidos));
        }
        return recebido_;
    }
    // True once a read of the current connection found its end (the sender closed it).
    bool terminou() const { return fim_; }
    // Closes the current connection; with bytes still unread the sender's side is reset.
    void fecha_conexao() {
        if (conexao_ >= 0) close(conexao_);
        conexao_ = -1;
        fim_ = false;
        recebido_.clear();
        origem_.clear();
    }

  private:
    int escuta_;
    int porta_ = -1;
    int conexao_ = -1;
    int conexoes_ = 0;
    bool fim_ = false;
    std::string origem_;
    std::string recebido_;
};

// While it lives, the clock of a program preloaded with libfaketime moves on one second every 20 milliseconds
// (offsets "+N" written to faketime.rc in the working folder, replaced whole so a reader never sees half).
class RelogioCorrendo {
  public:
    RelogioCorrendo()
        : corre_(true), fio_([this] {
              for (int segundos = 1; corre_; ++segundos) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  if (std::FILE *f = std::fopen("faketime.rc.novo", "w")) {
                      std::fprintf(f, "+%d\n", segundos);
                      std::fclose(f);
                      std::rename("faketime.rc.novo", "faketime.rc");
                  }
              }
          }) {}
    ~RelogioCorrendo() {
        corre_ = false;
        fio_.join();
    }
    RelogioCorrendo(const RelogioCorrendo &) = delete;
    RelogioCorrendo &operator=(const RelogioCorrendo &) = delete;

  private:
    std::atomic<bool> corre_;
    std::thread fio_;
};

}  // namespace pvtest

#endif
