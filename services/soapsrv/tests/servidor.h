// Tests' web and SOAP servers on free loopback ports, and a raw HTTP client that reads answers byte by byte.
#ifndef PVSOAPSRV_TESTS_SERVIDOR_H
#define PVSOAPSRV_TESTS_SERVIDOR_H

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "captura.h"
#include "pvsoapsrv.h"
#include "pvtest_pares.h"
#include "rede.h"

namespace pvobjteste {
inline void Zyield_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace pvobjteste

namespace soapteste {

// A web server on a free port, started at once and destroyed with the object.
struct Web {
    ZWebServer *w = nullptr;
    int porta = 0;
    explicit Web(const char *diretorio = "www") {
        ZalocaObjeto(&w, ZWebServer_rtti);
        porta = pvobjteste::porta_livre();
        ZWebServer_setPorta(w, porta);
        ZWebServer_setDiretorioBase(w, diretorio);
        ZObThread_start(&w->thread);
    }
    ~Web() { ZliberaObjeto(w); }
    Web(const Web &) = delete;
    Web &operator=(const Web &) = delete;
};

// Reads one byte within ms milliseconds; false on time-out or close.
inline bool le_byte(int fd, char *c, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) != 1) return false;
    return recv(fd, c, 1, 0) == 1;
}

// One answer: the head up to its empty line (lines end in a line feed alone), then "Content-Length" bytes.
// Whatever arrived is returned when the peer closes or goes quiet first.
inline std::string le_resposta(int fd, int ms = pvobjteste::kSeguranca_ms) {
    std::string s;
    char c;
    while (s.size() < 2 || s.compare(s.size() - 2, 2, "\n\n") != 0) {
        if (!le_byte(fd, &c, ms)) return s;
        s += c;
    }
    const size_t cl = s.find("\nContent-Length: ");
    if (cl == std::string::npos) return s;
    long n = std::atol(s.c_str() + cl + 17);
    while (n-- > 0 && le_byte(fd, &c, ms)) s += c;
    return s;
}

// Sends a request on a new connection and reads one answer (the connection is closed afterwards).
inline std::string pede(int porta, const std::string &requisicao) {
    const int fd = pvobjteste::conecta(porta);
    if (fd < 0) return "(sem conexao)";
    pvobjteste::envia(fd, requisicao);
    std::string r = le_resposta(fd);
    close(fd);
    return r;
}

// The whole output of an outside program (found on PATH), run without the test's preloads; *status gets its
// exit status (-1 when it did not end within ms milliseconds).
inline std::string saida_de(const std::vector<std::string> &argumentos, int *status = nullptr,
                             int ms = pvobjteste::kSeguranca_ms) {
    pvtest::Programa p;
    if (!p.inicia(argumentos)) return "(nao iniciou)";
    int esperado = 0;
    while (!p.terminou() && esperado < ms) {
        pvobjteste::Zyield_ms(5);
        esperado += 5;
    }
    if (status != nullptr) *status = p.terminou() ? p.status() : -1;
    return p.saida();
}

}  // namespace soapteste

#endif  // PVSOAPSRV_TESTS_SERVIDOR_H
