// The socket record, and connecting, validating, closing, sending and receiving on one polled socket.
#include "pvsockets.h"

#include "sockets_internal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

// Exported copies of the header's sizes, readable by callers at run time.
int ZSQT_tam_ctrl = ZSQT_TAM_CTRL;
int ZSQT_tam_ender = ZSQT_TAM_ENDER;
int ZSQT_contagem_limite = 0;

namespace pvsockets {

namespace {

constexpr uint32_t kMarca = 0x5451535A;  // "ZSQT"

Registro *lugar(ZSQT *z) {
    auto p = reinterpret_cast<uintptr_t>(z);
    // Rounds the address up to Registro's alignment, e.g. alignment 8 moves 0x1003 to 0x1008. The
    // caller's ZSQT storage therefore needs room for a Registro plus up to alignof(Registro)-1
    // bytes of padding.
    p = (p + alignof(Registro) - 1) & ~static_cast<uintptr_t>(alignof(Registro) - 1);
    return reinterpret_cast<Registro *>(p);
}

// EINTR is grouped with "would block", so most callers report an interrupted call as "try again
// later" instead of closing the socket.
bool sem_espaco(int erro) { return erro == EAGAIN || erro == EWOULDBLOCK || erro == EINTR; }

// Unread input left in the socket would make the system reset the connection at close, dropping what is
// still queued for the peer, so it is read away first (a bounded amount: a peer that keeps sending is cut).
void fecha_suave(Registro *r) {
    char descarte[4096];
    for (int i = 0; i < 256; ++i) {
        if (recv(r->socket, descarte, sizeof descarte, MSG_DONTWAIT) <= 0) break;
    }
    // aplica_opcoes turns on linger with zero time, which makes close send a reset. Turning linger
    // off here lets this close send whatever is still queued.
    const linger sem_linger{0, 0};
    setsockopt(r->socket, SOL_SOCKET, SO_LINGER, &sem_linger, sizeof sem_linger);
    close(r->socket);
    r->socket = -1;
}

bool tem_erro_pendente(int fd) {
    int erro = 0;
    socklen_t n = sizeof erro;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &n) != 0 || erro != 0;
}

}  // namespace

void prepara(Registro *r) {
    // Placement new value-initialises every field, then the mark, "no socket" (-1) and the
    // multithread flag are set.
    new (r) Registro{};
    r->marca = kMarca;
    r->socket = -1;
    r->multithread = 1;
}

Registro *registro(ZSQT *z) {
    if (z == nullptr) return nullptr;
    Registro *r = lugar(z);
    // A record without the mark is prepared on first use, so zeroed or fresh storage becomes an
    // empty record without an explicit ZSQT_inicializa.
    if (r->marca != kMarca) prepara(r);
    return r;
}

void define_prazo(Registro *r, int segundos) {
    r->tem_prazo = segundos > 0;
    // Example: segundos=5 at time T gives prazo T+5. Zero or a negative value means no deadline,
    // and prazo_passou is then always false.
    r->prazo = segundos > 0 ? static_cast<int64_t>(time(nullptr)) + segundos : 0;
}

// Uses >=, so the deadline counts as passed in the very second it is reached.
bool prazo_passou(const Registro *r) { return r->tem_prazo != 0 && static_cast<int64_t>(time(nullptr)) >= r->prazo; }

void aplica_opcoes(int fd, bool bloqueia) {
    const int um = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &um, sizeof um);
    const linger aborta{1, 0};
    // With linger on and a zero timeout, close aborts the connection with a reset instead of
    // waiting to drain. Only fecha_suave undoes this before closing.
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &aborta, sizeof aborta);
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    const int flags = fcntl(fd, F_GETFL);
    // Outgoing connections are opened non-blocking (ZSQT_dispara_cnx_opc passes false), so connect
    // returns at once and is polled later.
    fcntl(fd, F_SETFL, bloqueia ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

int novo_socket(bool bloqueia) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) aplica_opcoes(fd, bloqueia);
    return fd;
}

void fecha(Registro *r) {
    if (r->socket >= 0) close(r->socket);
    r->socket = -1;
}

bool eh_ipv4(const void *endereco) {
    if (endereco == nullptr) return false;
    sockaddr_in a;
    // Copies sizeof(sockaddr_in) bytes, so a caller must pass at least that much. The copy avoids
    // depending on the caller's alignment.
    std::memcpy(&a, endereco, sizeof a);
    return a.sin_family == AF_INET;
}

}  // namespace pvsockets

using pvsockets::fecha;
using pvsockets::fecha_suave;
using pvsockets::Registro;
using pvsockets::registro;
using pvsockets::sem_espaco;
using pvsockets::tem_erro_pendente;

int ZSQT_inicializa(ZSQT *z) {
    if (z == nullptr) return ZSQT_ERRO;
    // Unlike the lazy preparation in registro, this always resets the record, even if it already
    // carries the mark.
    pvsockets::prepara(pvsockets::registro(z));
    return ZSQT_OK;
}

void ZSQT_use_handle(ZSQT *z, int descriptor) {
    Registro *r = registro(z);
    if (r == nullptr) return;
    // Adopts the descriptor as it is, without applying the layer's socket options. A negative
    // value means no socket.
    r->socket = descriptor < 0 ? -1 : descriptor;
    std::memset(&r->outro_lado, 0, sizeof r->outro_lado);
    if (r->socket >= 0) {
        socklen_t n = sizeof r->outro_lado;
        // The peer address stays zeroed when getpeername fails, for example on an unconnected
        // socket.
        getpeername(r->socket, reinterpret_cast<sockaddr *>(&r->outro_lado), &n);
    }
}

int ZSQT_dispara_conexao(ZSQT *z, const void *endereco, int segundos, const void *local) {
    return ZSQT_dispara_cnx_opc(0, z, endereco, segundos, local);
}

int ZSQT_dispara_cnx_opc(int opcao, ZSQT *z, const void *endereco, int segundos, const void *local) {
    (void)opcao;
    Registro *r = registro(z);
    if (r == nullptr) return ZSQT_ERRO;
    // Checks run in this order: no record, socket already open, non-IPv4 target, socket creation
    // failure, bind failure. Each returns its own code.
    if (r->socket >= 0) return ZSQT_FALHA_CONEXAO;
    if (!pvsockets::eh_ipv4(endereco)) return ZSQT_ENDERECO_RUIM;
    const int fd = pvsockets::novo_socket(false);
    if (fd < 0) return pvsockets::kSemSocket;
    if (local != nullptr &&
        (!pvsockets::eh_ipv4(local) || bind(fd, static_cast<const sockaddr *>(local), sizeof(sockaddr_in)) != 0)) {
        close(fd);
        return pvsockets::kBindFalhou;
    }
    // The peer address and deadline are stored before connect. They therefore change even when the
    // connect then fails and the record keeps no socket.
    std::memcpy(&r->outro_lado, endereco, sizeof r->outro_lado);
    pvsockets::define_prazo(r, segundos);
    // On a non-blocking socket, EINPROGRESS (and EINTR) mean the connect carries on in the
    // background. ZSQT_ve_se_conectou then polls for its outcome.
    if (connect(fd, reinterpret_cast<const sockaddr *>(&r->outro_lado), sizeof r->outro_lado) != 0 &&
        errno != EINPROGRESS && errno != EINTR) {
        close(fd);
        return ZSQT_FALHA_CONEXAO;
    }
    r->socket = fd;
    return ZSQT_OK;
}

int ZSQT_ve_se_conectou(ZSQT *z) {
    Registro *r = registro(z);
    if (r == nullptr || r->socket < 0) return ZSQT_ERRO;
    pollfd p{r->socket, POLLOUT, 0};
    // A zero timeout makes poll only sample the state. A writable socket is reported as FEITO. No
    // event, or EINTR, falls through to the deadline check, and ZSQT_OK means "still waiting".
    const int rc = poll(&p, 1, 0);
    if ((rc < 0 && errno != EINTR) || (rc > 0 && (p.revents & POLLNVAL) != 0)) {
        fecha(r);
        return ZSQT_ERRO;
    }
    if (rc > 0) return ZSQT_FEITO;
    if (pvsockets::prazo_passou(r)) {
        fecha(r);
        return ZSQT_PRAZO;
    }
    return ZSQT_OK;
}

int ZSQT_continua_conectado(ZSQT *z) {
    Registro *r = registro(z);
    if (r == nullptr) return ZSQT_PERDIDA;
    // Reading SO_ERROR also clears the socket's pending error. Any error, or a failed getsockopt,
    // closes the socket.
    if (r->socket >= 0 && !tem_erro_pendente(r->socket)) return ZSQT_OK;
    fecha(r);
    return ZSQT_PERDIDA;
}

int ZSQT_dispara_validacao(ZSQT *z, int segundos) {
    if (ZSQT_continua_conectado(z) != ZSQT_OK) return ZSQT_PERDIDA;
    pvsockets::define_prazo(registro(z), segundos);
    return ZSQT_OK;
}

int ZSQT_ve_se_revalidou(ZSQT *z) {
    if (ZSQT_continua_conectado(z) != ZSQT_OK) return ZSQT_PERDIDA;
    // Only checks for a pending error and the deadline. A healthy connection whose deadline has
    // passed still yields ZSQT_PRAZO.
    return pvsockets::prazo_passou(registro(z)) ? ZSQT_PRAZO : ZSQT_FEITO;
}

int ZSQT_dispara_desconexao(ZSQT *z, int segundos) {
    Registro *r = registro(z);
    if (r == nullptr || r->socket < 0) return ZSQT_ERRO;
    pvsockets::define_prazo(r, segundos);
    // Shutting down only the write side sends the end of stream to the peer while reading stays
    // possible.
    shutdown(r->socket, SHUT_WR);
    return ZSQT_OK;
}

int ZSQT_ve_se_desconectou(ZSQT *z) {
    Registro *r = registro(z);
    if (r == nullptr) return ZSQT_FEITO;
    const bool passou = pvsockets::prazo_passou(r);
    // Does not wait for the peer to close: the socket is drained and closed at once. The return
    // value only says whether the deadline had already passed.
    if (r->socket >= 0) fecha_suave(r);
    return passou ? ZSQT_PRAZO : ZSQT_FEITO;
}

int ZSQT_envia_um_byte(ZSQT *z, uint8_t byte) {
    Registro *r = registro(z);
    if (r == nullptr || r->socket < 0) return ZSQT_ERRO;
    // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE. MSG_DONTWAIT keeps the call from
    // blocking, and a full buffer returns ZSQT_FEITO.
    if (send(r->socket, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) return ZSQT_OK;
    if (sem_espaco(errno)) return ZSQT_FEITO;
    fecha(r);
    return ZSQT_ERRO;
}

int ZSQT_envia_um_bloco(ZSQT *z, const void *dados, int n, int *enviados) {
    Registro *r = registro(z);
    if (r == nullptr || r->socket < 0) {
        if (enviados != nullptr) *enviados = 0;
        return ZSQT_ERRO;
    }
    // With n <= 0 it returns at once and *enviados is left unchanged.
    if (n <= 0) return ZSQT_OK;
    if (dados == nullptr) {
        if (enviados != nullptr) *enviados = 0;
        return ZSQT_ERRO;
    }
    const auto *p = static_cast<const char *>(dados);
    int total = 0;
    int resultado = ZSQT_OK;
    while (total < n) {
        // Example: n=100, the first send takes 60, the next would block. The result is
        // *enviados=60 and ZSQT_FEITO, and the caller resends from byte 60.
        const ssize_t rc = send(r->socket, p + total, static_cast<size_t>(n - total), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (rc > 0) {
            total += static_cast<int>(rc);
        } else if (rc < 0 && errno == EINTR) {
            continue;
        } else if (rc < 0 && sem_espaco(errno)) {
            resultado = ZSQT_FEITO;
            break;
        } else {
            fecha(r);
            resultado = ZSQT_ERRO;
            break;
        }
    }
    if (enviados != nullptr) *enviados = total;
    return resultado;
}

int ZSQT_tx_vazio(ZSQT *z) {
    Registro *r = registro(z);
    if (r == nullptr || r->socket < 0) return ZSQT_ERRO;
    // ZSQT_OK only means no socket error is pending. Unsent data is not examined.
    if (!tem_erro_pendente(r->socket)) return ZSQT_OK;
    fecha(r);
    return ZSQT_ERRO;
}

int ZSQT_recebe_um_byte(ZSQT *z, uint8_t *byte) {
    int lidos = 0;
    // The byte count is dropped: ZSQT_OK alone tells the caller one byte was stored.
    return ZSQT_recebe_um_bloco(z, byte, 1, &lidos);
}

int ZSQT_recebe_um_bloco(ZSQT *z, void *buffer, int tamanho, int *lidos) {
    if (lidos != nullptr) *lidos = 0;
    Registro *r = registro(z);
    // No socket, or a non-positive size, returns ZSQT_FEITO, the same code as "nothing to read
    // yet".
    if (r == nullptr || r->socket < 0 || tamanho <= 0) return ZSQT_FEITO;
    if (buffer == nullptr) return ZSQT_ERRO;
    const ssize_t rc = recv(r->socket, buffer, static_cast<size_t>(tamanho), MSG_DONTWAIT);
    if (rc > 0) {
        if (lidos != nullptr) *lidos = static_cast<int>(rc);
        return ZSQT_OK;
    }
    if (rc < 0 && sem_espaco(errno)) return ZSQT_FEITO;
    // A zero return means the peer closed its side. Like any other error, it closes the socket and
    // returns ZSQT_ERRO.
    fecha(r);
    return ZSQT_ERRO;
}

int ZSQT_pega_outrolado(ZSQT *z, void *endereco) {
    Registro *r = registro(z);
    if (r == nullptr || endereco == nullptr) return ZSQT_ERRO;
    // Copies the stored peer address even without an open socket. It may be zeroed or the last
    // connection's address.
    std::memcpy(endereco, &r->outro_lado, sizeof r->outro_lado);
    return ZSQT_OK;
}

int ZSQT_pega_local(ZSQT *z, void *endereco) {
    Registro *r = registro(z);
    if (r == nullptr || endereco == nullptr || r->socket < 0) return ZSQT_ERRO;
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (getsockname(r->socket, reinterpret_cast<sockaddr *>(&a), &n) != 0) return ZSQT_ERRO;
    std::memcpy(endereco, &a, sizeof a);
    return ZSQT_OK;
}
