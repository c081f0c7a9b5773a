// ZSocket: TCP connections and listeners over the socket service, sending whole streams within 2 seconds and
// receiving lines and blocks up to absolute deadlines.
#include "obj_internal.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pvsockets.h"

#define ZOB_FONTE "ZSocket"

namespace {

// Added to pvobj::agora() to form the deadline in ZSocket_envia and ZSocket_putchar, so it is in
// the same unit as agora().
constexpr int kSegundosEnvio = 2;
// Upper bound on each ZSQT_recebe_um_bloco request in ZSocket_recebeBloco; a block of 2500 bytes
// arrives through requests of 1024, 1024 and 452.
constexpr unsigned int kPedacoLeitura = 1024;
// Size of the stack copy in ZSocket_conectaEm, terminator included, so the longest text accepted
// is 255 characters.
constexpr size_t kMaxEndereco = 256;

// The service closes the descriptor itself when it answers a failure; the object must not close it again.
void servico_fechou(ZSocket *s) { s->handle = -1; }

// Every ZSocket starts with no descriptor (-1) and its own ZSQT control area of ZSQT_tam_ctrl
// bytes, initialized before any other call can use it.
void socket_constroi(void *eu) {
    ZSocket *s = static_cast<ZSocket *>(eu);
    ZObLOG_masc_print(ZOBLOG_SOCKET, "ZSocket_constroi(eu=%p)...", eu);
    s->handle = -1;
    s->zsqt = static_cast<ZSQT *>(ZalocaMemoria(static_cast<size_t>(ZSQT_tam_ctrl)));
    ZSQT_inicializa(s->zsqt);
    ZObLOG_masc_print(ZOBLOG_SOCKET, "ZSocket_constroi(eu=%p).", eu);
}

// Teardown order matters. The service is detached from the descriptor first. The descriptor is
// then shut down and closed only if the object still owns it, since a service failure has already
// set it to -1. Last, the control area is ended and freed, and a listener's enderecoEscuta is
// freed too.
void socket_destroi(void *eu) {
    ZSocket *s = static_cast<ZSocket *>(eu);
    ZObLOG_masc_print(ZOBLOG_SOCKET, "ZSocket_destroi(eu=%p,handle=%d)...", eu, s->handle);
    if (s->zsqt != nullptr) ZSQT_use_handle(s->zsqt, -1);
    if (s->handle >= 0) {
        shutdown(s->handle, SHUT_RDWR);
        close(s->handle);
        s->handle = -1;
    }
    if (s->zsqt != nullptr) {
        ZSQT_encerra(s->zsqt);
        ZliberaMemoria(s->zsqt);
        s->zsqt = nullptr;
    }
    ZliberaMemoria(s->enderecoEscuta);
    s->enderecoEscuta = nullptr;
    ZObLOG_masc_print(ZOBLOG_SOCKET, "ZSocket_destroi(eu=%p).", eu);
}

// Uses a zero-timeout poll, so it never blocks. Hang-up and error count as ready, so the caller's
// next read or write reaches the failure instead of waiting. A negative descriptor gives 0.
int pronto(int fd, short eventos) {
    if (fd < 0) return 0;
    pollfd p{fd, eventos, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (eventos | POLLHUP | POLLERR)) != 0 ? 1 : 0;
}

// Returns the next byte, waiting in 10 ms steps while the service answers ZSQT_FEITO, meaning
// nothing is there yet. Any answer other than ZSQT_OK or ZSQT_FEITO throws, and only ZSQT_ERRO
// marks the descriptor as closed by the service. The deadline is checked after each wait, so at
// least one read is tried even when prazo has already passed.
char recebe_byte(ZSocket *s, long prazo) {
    for (;;) {
        uint8_t b = 0;
        const int r = ZSQT_recebe_um_byte(s->zsqt, &b);
        if (r == ZSQT_OK) return static_cast<char>(b);
        if (r != ZSQT_FEITO) {
            if (r == ZSQT_ERRO) servico_fechou(s);
            ZOB_THROW(ZExcRede_rtti, "falha na leitura de dados do socket");
        }
        pvobj::dorme_ms(10);
        if (pvobj::agora() > prazo) ZOB_THROW(ZExcRede_rtti, "time-out na recep\xE7\xE3o");
    }
}

}  // namespace

extern "C" const ZDefinicaoRtti ZSocket_definicaoRtti = {ZOb_rtti, "ZSocket", sizeof(ZSocket), socket_constroi,
                                                         socket_destroi};

const ZDefinicaoRtti *ZSocket_rtti(void) { return &ZSocket_definicaoRtti; }

// Binds both the object and its ZSQT service to the descriptor; passing -1 detaches them.
void ZSocket_useHandle(ZSocket *s, int descritor) {
    s->handle = descritor;
    ZSQT_use_handle(s->zsqt, descritor);
}

// Splits "host:port" at the first colon, so "servidor:8080" gives host "servidor" and port 8080. A
// null text or one of 256 characters or more returns 0 without throwing. A missing colon throws,
// and atoi turns a non-numeric port into 0.
int ZSocket_conectaEm(ZSocket *s, const char *endereco) {
    if (endereco == nullptr) return 0;
    char area[kMaxEndereco];
    const size_t n = strnlen(endereco, kMaxEndereco);
    if (n >= kMaxEndereco) return 0;  // longer than any host and port
    std::memcpy(area, endereco, n + 1);
    char *dois_pontos = std::strchr(area, ':');
    if (dois_pontos == nullptr) ZOB_THROW(ZExc_rtti, "Faltou a porta.");
    *dois_pontos = '\0';
    return ZSocket_conectaEmHostPorta(s, area, std::atoi(dois_pontos + 1));
}

// Locals that are changed inside ZTRY and read after it are volatile. Only IPv4 is requested, and
// the first address returned is used with the given port. connect is retried when a signal
// interrupts it. Any ZExc is caught here: the new descriptor is closed, the object is left without
// one, and 0 is returned.
int ZSocket_conectaEmHostPorta(ZSocket *s, const char *host, int porta) {
    volatile int resultado = 0;
    volatile int fd = -1;
    addrinfo *volatile lista = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        addrinfo dica;
        std::memset(&dica, 0, sizeof dica);
        dica.ai_family = AF_INET;
        dica.ai_socktype = SOCK_STREAM;
        addrinfo *l = nullptr;
        if (host == nullptr || getaddrinfo(host, nullptr, &dica, &l) != 0 || l == nullptr)
            ZOB_THROW(ZExcRede_rtti, "Servidor desconhecido.");
        lista = l;
        sockaddr_in a;
        std::memcpy(&a, l->ai_addr, sizeof a);
        a.sin_port = htons(static_cast<uint16_t>(porta));
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) ZOB_THROW(ZExcRede_rtti, "socket");
        int r;
        do {
            r = connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a);
        } while (r != 0 && errno == EINTR);
        if (r != 0) ZOB_THROW(ZExcRede_rtti, "connect");
        ZSocket_useHandle(s, fd);
        resultado = 1;
    }
    ZCATCH(t, ZExc_rtti) {
        if (fd >= 0) close(fd);
        ZSocket_useHandle(s, -1);
    }
    ZContextoTry_voltaContexto(&t);
    // Runs after voltaContexto, so the resolver list is freed whether the connection worked or
    // threw.
    if (lista != nullptr) freeaddrinfo(lista);
    ZContextoTry_finaliza(&t);
    return resultado;
}

int ZSocket_servidorAceitaConexoes(const char *host, int porta) {
    ZSocket *volatile s = nullptr;
    volatile int resultado = 0;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&s, ZSocket_rtti);
        resultado = ZSocket_conectaEmHostPorta(s, host, porta);
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(s);
    s = nullptr;
    ZContextoTry_finaliza(&t);
    return resultado;
}

// The first call builds a non-blocking listener bound to all IPv4 addresses on porta, with a
// backlog of 20; later calls ignore porta and only accept. Because the listener is non-blocking,
// accept4 fails at once when no connection is waiting and nullptr is returned, so callers poll
// this method.
ZSocket *ZSocket_aceitaConexao(ZSocket *ouvinte, int porta) {
    if (ouvinte->enderecoEscuta == nullptr) {
        ZObLOG_masc_print(ZOBLOG_SOCKET, "ZSocket:listen(eu=%p,p=%d)...", static_cast<void *>(ouvinte), porta);
        sockaddr_in *a = static_cast<sockaddr_in *>(ZalocaMemoria(sizeof(sockaddr_in)));
        std::memset(a, 0, sizeof *a);
        ouvinte->enderecoEscuta = a;
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) ZOB_THROW(ZExcRede_rtti, "socket");
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_ANY);
        a->sin_port = htons(static_cast<uint16_t>(porta));
        const int um = 1;
        // SO_REUSEADDR lets the port be bound again while connections from an earlier listener are
        // still lingering.
        if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um) != 0) {
            close(fd);
            ZOB_THROW(ZExcRede_rtti, "setsockopt");
        }
        if (bind(fd, reinterpret_cast<const sockaddr *>(a), sizeof *a) != 0) {
            close(fd);
            ZOB_THROW(ZExcRede_rtti, "bind");
        }
        if (listen(fd, 20) != 0) {
            close(fd);
            ZOB_THROW(ZExcRede_rtti, "listen");
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        ZSocket_useHandle(ouvinte, fd);
        ZObLOG_masc_print(ZOBLOG_SOCKET, "ZSocket:listen(eu=%p,p=%d):handle=%d.", static_cast<void *>(ouvinte), porta,
                          fd);
    }
    if (ouvinte->handle < 0) return nullptr;
    const int novo_fd = accept4(ouvinte->handle, nullptr, nullptr, SOCK_CLOEXEC);
    if (novo_fd < 0) return nullptr;
    ZSocket *volatile novo = nullptr;
    ZContextoTry t;
    // If the object cannot be allocated, the accepted descriptor is closed before the rethrow so
    // it is not left open.
    ZTRY(t) { ZalocaObjeto((void *)&novo, ZSocket_rtti); }
    ZCATCH(t, ZExc_rtti) {
        close(novo_fd);
        ZliberaObjeto(novo);
        ZContextoTry_rethrow();
    }
    ZContextoTry_voltaContexto(&t);
    ZContextoTry_finaliza(&t);
    ZSocket_useHandle(novo, novo_fd);
    ZObLOG_masc_print(ZOBLOG_SOCKET, "ZSocket(eu=%p):aceitou,novo=%p.", static_cast<void *>(ouvinte),
                      static_cast<void *>(novo));
    return novo;
}

namespace pvobj {

// Reads bytes until '\n' and drops every '\r'. Returns 1 for a full line, 2 when a byte arrives
// after maximo are stored, and 0 when ZExcRede is raised by a failure or the deadline. The byte
// that crossed the limit is consumed but not stored. With maximo 3 and "abcd\n", linha is "abc",
// the result is 2 and "\n" stays unread.
int recebe_linha(ZSocket *s, ZStream *linha, long prazo, unsigned int maximo) {
    volatile int resultado = 1;
    ZContextoTry t;
    ZTRY(t) {
        ZStream_clear(linha);
        for (;;) {
            const char c = recebe_byte(s, prazo);
            if (c == '\n') break;
            if (c == '\r') continue;
            if (ZStream_tam(linha) >= maximo) {
                resultado = 2;
                break;
            }
            ZStream_put(linha, c);
        }
    }
    ZCATCH(t, ZExcRede_rtti) { resultado = 0; }
    ZTRY_FIM(t);
    return resultado;
}

}  // namespace pvobj

int ZSocket_recebeLinha(ZSocket *s, ZStream *linha, long prazo) {
    // 0xFFFFFFFFu is the largest unsigned int, so in practice the length check never stops the
    // line and the result is 1 or 0.
    return pvobj::recebe_linha(s, linha, prazo, 0xFFFFFFFFu);
}

// Replaces destino with n bytes, reserving room first so the appends do not reallocate. ZSQT_FEITO
// means nothing is ready and leads to a 10 ms wait; ZSQT_ERRO marks the descriptor as closed by
// the service. The deadline is checked after every step, including the one that completes the
// block. A throw leaves the bytes already received in destino.
void ZSocket_recebeBloco(ZSocket *s, ZStream *destino, unsigned int n, long prazo) {
    ZStream_aloca(destino, n);
    ZStream_clear(destino);
    char pedaco[kPedacoLeitura];
    unsigned int recebidos = 0;
    while (recebidos < n) {
        const unsigned int falta = n - recebidos;
        int lidos = 0;
        const int r = ZSQT_recebe_um_bloco(s->zsqt, pedaco, static_cast<int>(falta < kPedacoLeitura ? falta : kPedacoLeitura),
                                           &lidos);
        if (r == ZSQT_OK) {
            pvobj::stream_put_bloco(destino, pedaco, static_cast<unsigned int>(lidos));
            recebidos += static_cast<unsigned int>(lidos);
        } else if (r == ZSQT_FEITO) {
            pvobj::dorme_ms(10);
        } else if (r == ZSQT_ERRO) {
            servico_fechou(s);
            ZOB_THROW(ZExcRede_rtti, "falha na leitura do socket. Caiu a conex\xE3o?");
        } else {
            ZOB_THROW(ZExcRede_rtti, "falha na leitura de dados do socket");
        }
        if (pvobj::agora() > prazo) ZOB_THROW(ZExcRede_rtti, "time-out na recep\xE7\xE3o");
    }
}

// Sends the stream's whole content from its start, ignoring the read position, as ZStream_strTam
// returns it. It then waits until the service reports the transmit side empty. Both phases share
// one deadline of kSegundosEnvio after the call. In the send loop ZSQT_OK ends it, while
// ZSQT_FEITO adds the n bytes sent and retries with the rest.
void ZSocket_envia(ZSocket *s, ZStream *st) {
    const long prazo = pvobj::agora() + kSegundosEnvio;
    unsigned int tamanho = 0;
    const char *p = ZStream_strTam(st, &tamanho);
    unsigned int enviado = 0;
    while (enviado < tamanho) {
        if (pvobj::agora() > prazo) ZOB_THROW(ZExcRede_rtti, "timeout no envio pelo socket");
        int n = 0;
        const int r = ZSQT_envia_um_bloco(s->zsqt, p + enviado, static_cast<int>(tamanho - enviado), &n);
        if (r == ZSQT_OK) break;
        if (r == ZSQT_FEITO) {
            enviado += static_cast<unsigned int>(n);
            continue;
        }
        if (r == ZSQT_ERRO) servico_fechou(s);
        ZOB_THROW(ZExcRede_rtti, "falha no envio pelo socket");
    }
    for (;;) {
        if (pvobj::agora() > prazo) ZOB_THROW(ZExcRede_rtti, "timeout na espera de fim de transmissao pelo socket");
        const int r = ZSQT_tx_vazio(s->zsqt);
        if (r == ZSQT_OK) return;
        if (r == ZSQT_FEITO) continue;
        if (r == ZSQT_ERRO) servico_fechou(s);
        ZOB_THROW(ZExcRede_rtti, "falha na espera de fim de transmissao pelo socket");
    }
}

// The temporary stream is freed after voltaContexto, so it is released whether formatting or
// sending threw.
void ZSocket_p_vprintf(ZSocket *s, const char *formato, va_list *args) {
    ZStream *volatile st = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&st, ZStream_rtti);
        ZStream_p_vprintf(st, formato, args);
        ZSocket_envia(s, st);
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(st);
    st = nullptr;
    ZContextoTry_finaliza(&t);
}

// Works on a copy so the caller's args stay usable after the call.
void ZSocket_vprintf(ZSocket *s, const char *formato, va_list args) {
    va_list copia;
    va_copy(copia, args);
    ZSocket_p_vprintf(s, formato, &copia);
    va_end(copia);
}

void ZSocket_printf(ZSocket *s, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    ZSocket_p_vprintf(s, formato, &args);
    va_end(args);
}

// Unlike ZSocket_envia, this returns as soon as the service accepts the byte, without waiting for
// the transmit side to empty. Between attempts it yields with Zyield instead of sleeping.
void ZSocket_putchar(ZSocket *s, int c) {
    // A peer that never reads would otherwise hold the caller here for ever.
    const long prazo = pvobj::agora() + kSegundosEnvio;
    for (;;) {
        const int r = ZSQT_envia_um_byte(s->zsqt, static_cast<uint8_t>(c));
        if (r == ZSQT_OK) return;
        if (r != ZSQT_FEITO) {
            if (r == ZSQT_ERRO) servico_fechou(s);
            ZOB_THROW(ZExcRede_rtti, "falha ao enviar byte.");
        }
        if (pvobj::agora() > prazo) ZOB_THROW(ZExcRede_rtti, "timeout no envio pelo socket");
        Zyield();
    }
}

// Gives 1 when the descriptor is writable right now, or has hung up or failed.
int ZSocket_conectou(ZSocket *s) { return pronto(s->handle, POLLOUT); }

int ZSocket_temLeituraPendente(ZSocket *s) { return pronto(s->handle, POLLIN); }

// Reads the locally bound port, so a listener opened on port 0 reports the port the system chose.
// Throws when there is no descriptor.
int ZSocket_getPorta(ZSocket *s) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    socklen_t n = sizeof a;
    if (s->handle < 0 || getsockname(s->handle, reinterpret_cast<sockaddr *>(&a), &n) != 0)
        ZOB_THROW(ZExcRede_rtti, "getsockname");
    return ntohs(a.sin_port);
}
