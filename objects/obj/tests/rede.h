// Tests' plain loopback sockets: a listener on a port the system chooses, raw clients and peers.
#ifndef PVOBJ_TESTS_REDE_H
#define PVOBJ_TESTS_REDE_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace pvobjteste {

// A listening socket on 127.0.0.1; porta() is the port the system chose.
struct Ouvinte {
    int fd = -1;
    Ouvinte() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(fd, 8);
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

// A port nobody listens on (bound, read and released).
inline int porta_livre() {
    Ouvinte o;
    return o.porta();
}

inline int conecta(int porta) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(porta));
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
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
inline std::string linha(int fd, int ms = 3000) {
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
