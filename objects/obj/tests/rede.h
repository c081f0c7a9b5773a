// Tests' plain loopback sockets: a listener on a port the system chooses, raw clients and peers.
#ifndef PVOBJ_TESTS_REDE_H
#define PVOBJ_TESTS_REDE_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "captura.h"

namespace pvobjteste {

// A listening socket on 127.0.0.1; porta() is the port it got (the system's choice unless one is asked).
struct Ouvinte {
    int fd = -1;
    explicit Ouvinte(int porta = 0) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(porta));
        if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 8) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~Ouvinte() { close(fd); }
    int porta() const {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
        return ntohs(a.sin_port);
    }
    int aceita() const { return accept(fd, nullptr, nullptr); }
};

// A port nobody uses, for a server the test starts next: taken below the system's range of ephemeral ports,
// so that no outgoing connection of another test can take it meanwhile.
inline int porta_livre() {
    static unsigned int semente = static_cast<unsigned int>(getpid()) * 7919u;
    for (int tentativa = 0; tentativa < 200; ++tentativa) {
        const int porta = 20000 + static_cast<int>(rand_r(&semente) % 12000);
        Ouvinte o(porta);
        if (o.fd >= 0) return porta;
    }
    return 0;
}

// Connects to 127.0.0.1; a server that is still starting is tried again.
inline int conecta(int porta, int ms = kSeguranca_ms) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(porta));
        if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) return fd;
        close(fd);
        if (std::chrono::steady_clock::now() > fim) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline void envia(int fd, const std::string &s) {
    size_t feito = 0;
    while (feito < s.size()) {
        const ssize_t r = send(fd, s.data() + feito, s.size() - feito, MSG_NOSIGNAL);
        if (r <= 0) return;
        feito += static_cast<size_t>(r);
    }
}

// Reads until a line feed, the peer's close or ms milliseconds without data.
inline std::string linha(int fd, int ms = kSeguranca_ms) {
    std::string s;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1) return s;
        char c;
        if (recv(fd, &c, 1, 0) != 1) return s;
        s += c;
        if (c == '\n') return s;
    }
}

// Reads n bytes, or fewer when the peer closes or ms milliseconds pass without data.
inline std::string bytes(int fd, size_t n, int ms = kSeguranca_ms) {
    std::string s;
    while (s.size() < n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1) return s;
        char buf[256];
        const ssize_t r = recv(fd, buf, std::min(sizeof buf, n - s.size()), 0);
        if (r <= 0) return s;
        s.append(buf, static_cast<size_t>(r));
    }
    return s;
}

// True when the peer closed within ms milliseconds (what arrives before is read away).
inline bool fechou(int fd, int ms) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1) return false;
        char buf[256];
        const ssize_t r = recv(fd, buf, sizeof buf, 0);
        if (r <= 0) return true;
    }
}

// The clock runs ten times faster (time() and sleeps alike) while the object lives: libfaketime reads the
// file at every clock call.
struct Acelerado {
    Acelerado() {
        FILE *f = std::fopen("faketime.rc", "w");
        if (f != nullptr) {
            std::fputs("+0 x10\n", f);
            std::fclose(f);
        }
    }
    ~Acelerado() { std::remove("faketime.rc"); }
};

}  // namespace pvobjteste

#endif  // PVOBJ_TESTS_REDE_H
