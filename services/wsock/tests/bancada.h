// The engine's test bench: a context whose protocols record every callback (and may echo what they receive),
// a raw TCP peer for exact bytes, and loops that poll contexts until something happens.
#ifndef WSOCK_BANCADA_H
#define WSOCK_BANCADA_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pvtest_espera.h"
#include "pvtest_logs.h"
#include "pvtest_pares.h"
#include "pvwsock.h"

namespace bancada {

using pvtest::kSeguranca_ms;

// The moment a wait that starts now gives up.
struct Prazo {
    std::chrono::steady_clock::time_point fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSeguranca_ms);
    bool passou() const { return std::chrono::steady_clock::now() > fim; }
};

struct Evento {
    ZWSOCK_CNX *cnx;
    int motivo;
    std::string dados;
};

// What every callback of the bench saw, in order.
inline std::vector<Evento> &eventos() {
    static std::vector<Evento> e;
    return e;
}

// Echo of received data messages back to their sender (served side), on by default.
inline bool &eco() {
    static bool e = true;
    return e;
}

// Results of the two filter reasons (non-zero refuses).
inline int &recusa_rede() {
    static int r = 0;
    return r;
}
inline int &recusa_protocolo() {
    static int r = 0;
    return r;
}

inline int envia(ZWSOCK_CNX *c, const std::string &dados, int tipo) {
    std::vector<unsigned char> buf(ZWSOCK_TX_ANTES + dados.size() + ZWSOCK_TX_DEPOIS);
    std::memcpy(buf.data() + ZWSOCK_TX_ANTES, dados.data(), dados.size());
    return ZWSOCK_x_envia(c, buf.data() + ZWSOCK_TX_ANTES, static_cast<int>(dados.size()), tipo);
}

inline int registra(ZWSOCK_CNX *c, int motivo, void *, void *in, int tam) {
    std::string dados;
    if (in != nullptr && (motivo == ZWSOCK_CALLBACK_RECEIVE || motivo == ZWSOCK_CALLBACK_CLIENT_RECEIVE ||
                          motivo == ZWSOCK_CALLBACK_CLIENT_RECEIVE_PONG)) {
        dados.assign(static_cast<const char *>(in), static_cast<size_t>(tam));
    } else if (in != nullptr && motivo == ZWSOCK_CALLBACK_HTTP) {
        dados = tam > 0 ? std::string(static_cast<const char *>(in), static_cast<size_t>(tam))
                        : std::string(static_cast<const char *>(in));
    }
    eventos().push_back({c, motivo, dados});
    if (motivo == ZWSOCK_CALLBACK_RECEIVE && eco()) envia(c, dados, ZWSOCK_TX_TEXT);
    if (motivo == ZWSOCK_CALLBACK_FILTER_NETWORK_CONNECTION) return recusa_rede();
    if (motivo == ZWSOCK_CALLBACK_FILTER_PROTOCOL_CONNECTION) return recusa_protocolo();
    return 0;
}

inline int conta(int motivo) {
    int n = 0;
    for (const Evento &e : eventos()) n += e.motivo == motivo;
    return n;
}

inline std::vector<std::string> dados_de(int motivo) {
    std::vector<std::string> v;
    for (const Evento &e : eventos()) {
        if (e.motivo == motivo) v.push_back(e.dados);
    }
    return v;
}

// Polls the contexts in turn until the condition holds (or the safety time-out passes).
inline bool ate(const std::vector<ZWSOCK_CTX *> &ctxs, const std::function<bool()> &cond) {
    for (const Prazo prazo; !prazo.passou();) {
        if (cond()) return true;
        for (ZWSOCK_CTX *c : ctxs) ZWSOCK_escala(c, 10);
    }
    return cond();
}

// A plain TCP peer for exact bytes.
class Bruto {
public:
    ~Bruto() { fecha(); }
    bool conecta(int porta) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    void adota(int fd) { fd_ = fd; }
    bool manda(const std::string &s) { return send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
    // Reads while polling: until n bytes came (or the peer closed, or the safety time-out passed).
    std::string le(ZWSOCK_CTX *ctx, size_t n) {
        return le([ctx]() { ZWSOCK_escala(ctx, 5); }, n);
    }
    std::string le(const std::function<void()> &passo, size_t n) {
        std::string r;
        for (const Prazo prazo; r.size() < n && !fechou_ && !prazo.passou();) r += le_algum(passo, n - r.size());
        return r;
    }
    // Until the text holds the marker (or the peer closed, or the safety time-out passed).
    std::string le_ate(ZWSOCK_CTX *ctx, const std::string &marca) {
        return le_ate([ctx]() { ZWSOCK_escala(ctx, 5); }, marca);
    }
    std::string le_ate(const std::function<void()> &passo, const std::string &marca) {
        std::string r;
        for (const Prazo prazo; r.find(marca) == std::string::npos && !fechou_ && !prazo.passou();)
            r += le_algum(passo, 65536);
        return r;
    }
    // Whatever came after one poll of the context (at most n bytes).
    std::string le_algum(const std::function<void()> &passo, size_t n) {
        if (passo) passo();
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) return "";
        char buf[65536];
        const ssize_t k = recv(fd_, buf, std::min(sizeof buf, n), 0);
        if (k <= 0) {
            fechou_ = true;
            return "";
        }
        return std::string(buf, static_cast<size_t>(k));
    }
    bool fechou() const { return fechou_; }
    int fd() const { return fd_; }
    void fecha() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool fechou_ = false;
};

// A listening socket on a free loopback port, for the client side's exact bytes.
class Escuta {
public:
    Escuta() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int um = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &n);
        porta_ = ntohs(a.sin_port);
        listen(fd_, 4);
    }
    ~Escuta() { close(fd_); }
    int porta() const { return porta_; }
    int aceita() { return accept(fd_, nullptr, nullptr); }

private:
    int fd_;
    int porta_;
};

// Everything the engine wrote to its log (its dated files in LGZWSOCK/).
inline std::string log_do_motor() { return pvtest::logs_da_pasta("LGZWSOCK"); }

inline ZWSOCK_PROTOC protocolo(const char *nome, unsigned tam = 16) { return ZWSOCK_PROTOC{nome, registra, tam}; }

inline std::string hex(const std::string &s) {
    static const char *d = "0123456789abcdef";
    std::string r;
    for (unsigned char ch : s) {
        r += d[ch >> 4];
        r += d[ch & 15];
    }
    return r;
}

}  // namespace bancada

#endif  // WSOCK_BANCADA_H
