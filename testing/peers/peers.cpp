// The store-integration peers' fixture: the shared peer process and each case's control connection.
#include "pvtest_peers.h"

#include "pvtest_pares.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace pvtest {

// The connection is reused only in the process that opened it, so a forked case connects afresh
// and drops text buffered for the old connection. The peer is found or started under the script's
// name and must first print "PORTA n"; otherwise the result is -1.
int ParLoja::controle() {
    if (fd_ >= 0 && dono_ == getpid()) return fd_;
    fd_ = -1;
    recebido_.clear();
    std::vector<std::string> comando = {"python3", fonte("testing/peers/" + script_)};
    comando.insert(comando.end(), argumentos_.begin(), argumentos_.end());
    const std::string linha = par_compartilhado(script_, comando, kSeguranca_ms);
    int porta = 0;
    if (std::sscanf(linha.c_str(), "PORTA %d", &porta) != 1) return -1;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    fd_ = fd;
    dono_ = getpid();
    return fd_;
}

std::string ParLoja::pede(const std::string &comando, const std::function<void()> &enquanto, int segundos) {
    const int fd = controle();
    return pede_em(fd, &recebido_, comando, enquanto, segundos);
}

// "-" also gives none, and empty items stay: "a,,b" gives a, an empty item and b, and "a," gives a
// and an empty item.
std::vector<std::string> itens(const std::string &lista) {
    std::vector<std::string> r;
    if (lista.empty() || lista == "-") return r;
    size_t inicio = 0;
    for (;;) {
        const size_t virgula = lista.find(',', inicio);
        r.push_back(lista.substr(inicio, virgula - inicio));
        if (virgula == std::string::npos) return r;
        inicio = virgula + 1;
    }
}

}  // namespace pvtest
