// The polling pass: timeouts, accepting, the proxy answer, reading and writable events; client connections;
// closing and freeing a connection.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "wsock_internal.h"

using namespace pvwsock;

namespace {

// Sent as the User-agent line of the proxy CONNECT request.
constexpr char kUserAgent[] = "ZWSOCK";

// Returns null for null input and also when malloc fails; callers tell the two apart by checking
// whether the input was null.
char *copia_texto(const char *s) {
    if (s == nullptr) return nullptr;
    const size_t n = std::strlen(s) + 1;
    char *c = static_cast<char *>(std::malloc(n));
    if (c != nullptr) std::memcpy(c, s, n);
    return c;
}

// Each connection gets a serial number, so that a caller can tell its own connection from a new one that
// happens to take the freed record's place and slot.
unsigned long proximo_serial() {
    static unsigned long serial = 0;
    return ++serial;
}

// Turns off Nagle's delay. A linger of {on, 0 s} makes close drop any unsent data and reset the
// connection instead of lingering.
void opcoes_aceito(int fd) {
    int um = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    linger l = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

void descarta_socket(int fd) {
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

// Each check that fails closes the accepted descriptor before returning. Only after it has passed
// the select limit, the free-slot scan, the filter callback, allocation and optional TLS does it
// go into the table and the read set.
void aceita(ZWSOCK_CTX *ctx, ZWSOCK_CNX *listener) {
    sockaddr_in par = {};
    socklen_t tam = sizeof par;
    const int fd = accept4(listener->fd, reinterpret_cast<sockaddr *>(&par), &tam, SOCK_CLOEXEC);
    if (fd < 0) {
        log_ctx(ctx, 3, "ERROR on accept");
        return;
    }
    if (!cabe_no_select(fd)) {
        log_ctx(ctx, 1, "Descritor %d alem do limite de select(); conexao fechada.", fd);
        descarta_socket(fd);
        return;
    }
    bool livre = false;
    // Stops at the first empty slot. insere_na_tabela can still refuse, which is handled further
    // down.
    for (int i = 0; i < ctx->num_slots && !livre; ++i) livre = ctx->tabela[i] == nullptr;
    if (!livre) {
        log_ctx(ctx, 3, "sem controle vazio para aceitar novo cliente.");
        descarta_socket(fd);
        return;
    }
    // The filter always goes through the first protocol's callback, with the descriptor passed in
    // the pointer argument; any nonzero result refuses the client.
    ZWSOCK_CALLBACK filtro = ctx->protocolos[0].callback;
    if (filtro(listener, ZWSOCK_CALLBACK_FILTER_NETWORK_CONNECTION, reinterpret_cast<void *>(static_cast<intptr_t>(fd)),
               nullptr, 0) != 0) {
        log_ctx(ctx, 3, "Callback denied network connection.");
        descarta_socket(fd);
        return;
    }
    opcoes_aceito(fd);
    ZWSOCK_CNX *c = new (std::nothrow) ZWSOCK_CNX();
    if (c == nullptr) {
        log_ctx(ctx, 3, "Out of memory for new connection.");
        descarta_socket(fd);
        return;
    }
    c->ctx = ctx;
    c->aplic = ctx->aplic;
    c->serial = proximo_serial();
    c->fd = fd;
    c->modo = kServindo;
    c->estado = kEsperandoPedido;
    c->protocolo = &ctx->protocolos[0];
    c->versao = 0;
    c->desmascara = desmascara_identidade;
    log_ctx(ctx, 1, "Conexao(p=%u,fd=%lu,sessao x%lX).", static_cast<unsigned>(ntohs(par.sin_port)),
            static_cast<unsigned long>(fd), reinterpret_cast<unsigned long>(c));
    char ip[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &par.sin_addr, ip, sizeof ip);
    log_ctx(ctx, static_cast<int>(nivel_global), "nova conexao[%s].", ip);
    // TLS starts only when the context has a server TLS setup; no host name is passed for accepted
    // connections.
    if (ctx->tls.servidor != nullptr && !tls_inicia(c, nullptr)) {
        descarta_socket(fd);
        // Not yet in the table, so the record can be deleted without removing it from there.
        delete c;
        return;
    }
    if (!insere_na_tabela(ctx, c)) {
        log_ctx(ctx, 3, "Nao conseguiu inserir nova conexao na tabela.");
        descarta_socket(fd);
        libera_cnx(c);
        return;
    }
    FD_SET(fd, &ctx->leitura);
    // The new connection gets 6 seconds before the once-a-second sweep in ZWSOCK_escala closes it,
    // unless something arms the timeout again.
    arma_timeout(c, kTimeoutAceito, 6);
}

// Only logs the socket's pending error (or the failure to read it); the connection stays open.
void erro_pendente(ZWSOCK_CTX *ctx, ZWSOCK_CNX *c, const char *prefixo) {
    int erro = 0;
    socklen_t tam = sizeof erro;
    if (getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &erro, &tam) != 0) {
        log_ctx(ctx, 1, "%sSess x%lX(fd=%lu) getsockopt(SO_ERROR):falhou.", prefixo, reinterpret_cast<unsigned long>(c),
                static_cast<unsigned long>(c->fd));
    } else if (erro != 0) {
        log_ctx(ctx, 1, "%sSess x%lX(fd=%lu) getsockopt(SO_ERROR):cod_falha=%d.", prefixo,
                reinterpret_cast<unsigned long>(c), static_cast<unsigned long>(c->fd), erro);
    }
}

// Takes one recv of up to kTamBufferPasso bytes and accepts the tunnel only if those bytes start
// with the exact 13-byte status prefix; a closed peer, a read error or any other answer closes the
// connection.
void resposta_proxy(ZWSOCK_CTX *ctx, ZWSOCK_CNX *c, char *buffer, bool excecao, bool legivel) {
    if (excecao) {
        log_ctx(ctx, 1, "WAITING_PROXY_REPLY: Session connection %p (fd=%lu) dead.", static_cast<void *>(c),
                static_cast<unsigned long>(c->fd));
        fecha_e_libera(c, 0);
        return;
    }
    if (!legivel) return;
    if (buffer == nullptr) {
        log_ctx(ctx, 1, "WAITING_PROXY_REPLY: sem buffer.");
        fecha_e_libera(c, 0);
        return;
    }
    const ssize_t n = recv(c->fd, buffer, kTamBufferPasso, 0);
    if (n < 0) {
        log_ctx(ctx, 1, "WAITING_PROXY_REPLY: error reading from proxy socket.");
        fecha_e_libera(c, 0);
        return;
    }
    if (n == 0) {
        log_ctx(ctx, 1, "WAITING_PROXY_REPLY: outro lado desconectou.");
        fecha_e_libera(c, 0);
        return;
    }
    if (n < 13 || std::memcmp(buffer, "HTTP/1.0 200 ", 13) != 0) {
        log_ctx(ctx, 1, "WAITING_PROXY_REPLY: error from proxy[%.*s]", static_cast<int>(n < 13 ? n : 13), buffer);
        fecha_e_libera(c, 0);
        return;
    }
    // Clears the proxy timeout armed in ZWSOCK_cli_conecta, now that the proxy has answered.
    arma_timeout(c, kSemTimeout, 0);
    // The tunnel is up: from here the connection is one whose request is to be sent (TLS may come first).
    c->modo = kClienteEnviaHandshake;
    // The same step buffer is reused as scratch space for building the request.
    envia_pedido_handshake(c, buffer);
}

// Reads the server's answer byte by byte while bytes are ready, then checks it once it is complete.
void resposta_servidor(ZWSOCK_CTX *ctx, ZWSOCK_CNX *c, bool excecao, bool legivel) {
    if (excecao) {
        log_ctx(ctx, 1, "WAITING_SERVER_REPLY: Server connection %p (fd=%lu) dead.", static_cast<void *>(c),
                static_cast<unsigned long>(c->fd));
        fecha_e_libera(c, 0);
        return;
    }
    if (!legivel) return;
    for (;;) {
        uint8_t b;
        // Reading one byte at a time means that reading stops at the end of the header, so bytes
        // sent after it stay in the socket for the later frame reads.
        const ssize_t n = le_cnx(c, &b, 1, MSG_DONTWAIT);
        if (n == 1) {
            if (!trata_byte_cabecalho(c, b)) {
                ZWSOCK_CALLBACK cb = callback_de(c);
                if (cb != nullptr) cb(c, ZWSOCK_CALLBACK_CLIENT_CONNECTION_ERROR, nullptr, nullptr, 0);
                fecha_e_libera(c, 0);
                return;
            }
            if (c->estado_parser == kParserCompleto) {
                client_handshake(c);
                return;
            }
            continue;
        }
        // No more bytes for now: the parser keeps its state and the next pass carries on from
        // there.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        // The server went away (or failed) before its answer was complete: the handshake failed.
        log_ctx(ctx, 1, "WAITING_SERVER_REPLY: %s antes da resposta completa.",
                n == 0 ? "outro lado desconectou" : "falha na leitura");
        ZWSOCK_CALLBACK cb = callback_de(c);
        if (cb != nullptr) cb(c, ZWSOCK_CALLBACK_CLIENT_CONNECTION_ERROR, nullptr, nullptr, 0);
        fecha_e_libera(c, 0);
        return;
    }
}

// Callbacks and closing can free c, so the slot is checked before c is touched again.
bool ainda_na_tabela(const ZWSOCK_CTX *ctx, int slot, const ZWSOCK_CNX *c) { return ctx->tabela[slot] == c; }

void serve_aberta(ZWSOCK_CTX *ctx, int slot, ZWSOCK_CNX *c, uint8_t *buffer, bool excecao, bool escrevivel,
                  bool legivel) {
    if (excecao) {
        log_ctx(ctx, 1, "Sess x%lX(fd=%lu) excecao.", reinterpret_cast<unsigned long>(c),
                static_cast<unsigned long>(c->fd));
        fecha_e_libera(c, 0);
        return;
    }
    if (c->tls != nullptr && !c->tls_aberto) {
        // The TLS handshake comes first; the request follows in later passes.
        if ((escrevivel || legivel) && tls_avanca(c) < 0) fecha_e_libera(c, 0);
        return;
    }
    if (escrevivel) {
        // The old value decides: a count of 2 lets three writable events through, and the third of
        // them also removes the fd from the write set. The callback is still called on that last
        // event.
        const int interesse = c->interesse_escrita--;
        if (interesse <= 0) {
            FD_CLR(c->fd, &ctx->escrita);
            c->interesse_escrita = 0;
        }
        ZWSOCK_CALLBACK cb = callback_de(c);
        if (cb != nullptr) cb(c, ZWSOCK_CALLBACK_WRITABLE, c->sessao, nullptr, 0);
        // The WRITABLE callback may have closed and freed the connection.
        if (!ainda_na_tabela(ctx, slot, c)) return;
    }
    if (!legivel) return;
    const char *modo = texto_modo(c->modo);
    if (buffer == nullptr) {
        log_ctx(ctx, 1, "%s: sem buffer.", modo);
        fecha_e_libera(c, 0);
        return;
    }
    const ssize_t n = le_cnx(c, buffer, kTamBufferPasso, 0);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
        log_ctx(ctx, 3, "%s: recv()=%d[%s].", modo, static_cast<int>(n), std::strerror(errno));
        fecha_e_libera(c, 0);
        return;
    }
    if (n == 0) {
        log_ctx(ctx, 3, "%s: outro lado desconectou.", modo);
        fecha_e_libera(c, 0);
        return;
    }
    // The data timeout is armed again for 120 s only when parse returns 0 and the connection still
    // exists and is not closed.
    if (parse(c, buffer, static_cast<int>(n)) == 0 && ainda_na_tabela(ctx, slot, c) && c->estado != kFechado) {
        arma_timeout(c, kTimeoutDados, 120);
    }
}

}  // namespace

namespace pvwsock {

const char *texto_modo(unsigned modo) {
    static const char *const textos[] = {"SERVING",           "CLIENT",
                                         "CLIENT_WAITING_PROXY_REPLY", "CLIENT_ISSUE_HANDSHAKE",
                                         "CLIENT_WAITING_SERVER_REPLY", "SERVER_LISTENER"};
    // Any mode value of 6 or more gives "?".
    return modo < 6 ? textos[modo] : "?";
}

// A protocol's callback takes priority; cli_callback is the fallback for client connections with
// no bound protocol.
ZWSOCK_CALLBACK callback_de(ZWSOCK_CNX *c) {
    if (c->protocolo != nullptr && c->protocolo->callback != nullptr) return c->protocolo->callback;
    return c->cli_callback;
}

// kSemTimeout clears the deadline. Otherwise the deadline is now plus segundos, and the sweep
// closes only when prazo < agora: armed at 100 with 6, it closes at the first sweep at 107 or
// later.
void arma_timeout(ZWSOCK_CNX *c, unsigned motivo, int segundos) {
    c->motivo_timeout = motivo;
    c->prazo = motivo != kSemTimeout ? std::time(nullptr) + segundos : 0;
}

void libera_campos(ZWSOCK_CNX *c) {
    for (ZWSOCK_CAMPO &campo : c->campos) {
        std::free(campo.texto);
        campo = ZWSOCK_CAMPO{nullptr, 0, 0};
    }
    c->tam_cabecalho = 0;
}

void esvazia_campos(ZWSOCK_CNX *c) { libera_campos(c); }

// Frees only what the record owns; callers must close the descriptor and remove the record from
// the table first when it was placed there.
void libera_cnx(ZWSOCK_CNX *c) {
    libera_campos(c);
    std::free(c->cli_path);
    std::free(c->cli_host);
    std::free(c->cli_origin);
    std::free(c->cli_protocolos);
    std::free(c->sessao);
    tls_libera_cnx(c);
    delete c;
}

void fecha_e_libera(ZWSOCK_CNX *c, unsigned status) {
    if (c == nullptr) return;
    ZWSOCK_CTX *ctx = c->ctx;
    log_ctx(ctx, 1, "ZWSOCKL_fecha_e_libera_sessao(fd=%lu,sessao x%lX,state=%d)...", static_cast<unsigned long>(c->fd),
            reinterpret_cast<unsigned long>(c), c->estado);
    // Callbacks that run during a close can call this again; the early return stops a second
    // release.
    if (c->estado == kFechado) {
        log_ctx(ctx, 1, "ZWSOCKL_fecha_e_libera_sessao(fd=%lu,sessao x%lX,state=%d) terminando sem fazer nada.",
                static_cast<unsigned long>(c->fd), reinterpret_cast<unsigned long>(c), c->estado);
        return;
    }
    c->status_fechamento = status;
    if (c->estado == kAberto && status != 0) {
        // Leaves room for the frame header before the empty payload and for the trailer after it;
        // a nonzero status sends a close frame only while the connection is open.
        uint8_t quadro[ZWSOCK_TX_ANTES + ZWSOCK_TX_DEPOIS];
        ZWSOCK_x_envia(c, quadro + ZWSOCK_TX_ANTES, 0, ZWSOCK_TX_CLOSE);
    }
    const int antes = c->estado;
    // Marked closed before the CLOSED callback, so a call back into this function from the
    // callback returns at once.
    c->estado = kFechado;
    if (c->protocolo != nullptr && c->protocolo->callback != nullptr) {
        // Only connections that reached open or closing get CLOSED, and only through the
        // protocol's callback, not cli_callback.
        if (antes == kAberto || antes == kFechando) {
            log_ctx(ctx, 1, "fechando com callback, estado_ao_iniciar=%d", antes);
            c->protocolo->callback(c, ZWSOCK_CALLBACK_CLOSED, c->sessao, nullptr, 0);
        } else {
            log_ctx(ctx, 1, "fechando sem callback, estado_ao_iniciar=%d", antes);
        }
    }
    log_ctx(ctx, 1, "Fechando fd=%lu.", static_cast<unsigned long>(c->fd));
    // FD_CLR is used only on descriptors within the fd_set range.
    if (cabe_no_select(c->fd)) {
        FD_CLR(c->fd, &ctx->leitura);
        FD_CLR(c->fd, &ctx->escrita);
    }
    tls_encerra(c);
    descarta_socket(c->fd);
    log_ctx(ctx, 1, "Descartando sessao x%lX.", reinterpret_cast<unsigned long>(c));
    remove_da_tabela(ctx, c);
    libera_cnx(c);
}

}  // namespace pvwsock

// One pass: a timeout sweep, sending pending client requests, one select and serving each ready
// connection. Returns 1 for a null context, a failed request send, an empty table or a dead
// listener, and 0 otherwise.
int ZWSOCK_escala(ZWSOCK_CTX *ctx, int milissegundos) {
    if (ctx == nullptr) return 1;
    const time_t agora = std::time(nullptr);
    // The sweep runs at most once per calendar second, when the clock's second has changed since
    // the last pass.
    if (agora != ctx->ultima_varredura) {
        ctx->ultima_varredura = agora;
        for (int i = 0; i < ctx->num_slots; ++i) {
            ZWSOCK_CNX *c = ctx->tabela[i];
            if (c != nullptr && c->motivo_timeout != kSemTimeout && c->prazo < agora) {
                log_ctx(ctx, 1, "Timeout(%d).", static_cast<int>(c->motivo_timeout));
                fecha_e_libera(c, 0);
            }
        }
    }
    for (int i = 0; i < ctx->num_slots; ++i) {
        ZWSOCK_CNX *c = ctx->tabela[i];
        if (c == nullptr || c->modo != kClienteEnviaHandshake) continue;
        char *buffer = static_cast<char *>(std::malloc(kTamBufferPasso));
        // Each pending connection gets its own scratch buffer. A failed send ends the whole pass
        // with 1 before select runs.
        const bool enviou = envia_pedido_handshake(c, buffer);
        std::free(buffer);
        if (!enviou) return 1;
    }

    fd_set leitura, escrita, excecao;
    FD_ZERO(&leitura);
    FD_ZERO(&escrita);
    FD_ZERO(&excecao);
    int maior = -1;
    // What was in the table when select ran: only those are served from its answer.
    ZWSOCK_CNX *vistos[kMaxSlots] = {};
    // Bytes that TLS already decrypted are read in this pass without waiting.
    bool pendente[kMaxSlots] = {};
    bool algum_pendente = false;
    for (int i = 0; i < ctx->num_slots; ++i) {
        ZWSOCK_CNX *c = ctx->tabela[i];
        // Connections whose descriptor lies beyond the select limit are left out of the pass.
        if (c == nullptr || !cabe_no_select(c->fd)) continue;
        vistos[i] = c;
        if (FD_ISSET(c->fd, &ctx->leitura)) FD_SET(c->fd, &leitura);
        if (FD_ISSET(c->fd, &ctx->escrita)) FD_SET(c->fd, &escrita);
        // Every watched descriptor is checked for exceptions, whatever its read and write
        // interest.
        FD_SET(c->fd, &excecao);
        if (c->fd > maior) maior = c->fd;
        pendente[i] = tls_pendente(c);
        algum_pendente = algum_pendente || pendente[i];
    }
    if (maior < 0) {
        log_ctx(ctx, 3, "Contexto sem nenhuma conexao.");
        return 1;
    }
    // Converts milliseconds into seconds and microseconds: 1500 becomes {1, 500000}.
    timeval espera = {milissegundos / 1000, (milissegundos % 1000) * 1000};
    // Decrypted bytes already wait in TLS, so select only polls and does not block.
    if (algum_pendente) espera = timeval{0, 0};
    const int prontos =
        select(maior + 1, &leitura, &escrita, &excecao, milissegundos < 0 && !algum_pendente ? nullptr : &espera);
    if (prontos == 0 && !algum_pendente) return 0;
    // A failed select, for example one interrupted by a signal, still returns 0 and serves
    // nothing.
    if (prontos < 0) {
        log_ctx(ctx, 3, "select retornou falha.");
        return 0;
    }
    uint8_t *buffer = static_cast<uint8_t *>(std::malloc(kTamBufferPasso));
    int resultado = 0;
    for (int i = 0; i < ctx->num_slots; ++i) {
        ZWSOCK_CNX *c = ctx->tabela[i];
        // Skips slots that were freed or that got a different connection since select ran, so a
        // connection added in this pass is not served with stale readiness.
        if (c == nullptr || c != vistos[i]) continue;
        const bool exc = FD_ISSET(c->fd, &excecao);
        // Bytes that TLS already holds count as readable even when select did not report the
        // socket.
        const bool le = FD_ISSET(c->fd, &leitura) || pendente[i];
        const bool escreve = FD_ISSET(c->fd, &escrita);
        switch (c->modo) {
            case kListener:
                if (exc) {
                    log_ctx(ctx, 0, "Soquete de listen morreu.");
                    resultado = 1;
                    break;
                }
                if (le) {
                    // At most one client is accepted per pass, even if several are waiting.
                    aceita(ctx, c);
                } else {
                    erro_pendente(ctx, c, "listen2,");
                }
                break;
            case kClienteEsperandoProxy:
                resposta_proxy(ctx, c, reinterpret_cast<char *>(buffer), exc, le);
                break;
            case kClienteEnviaHandshake:
                envia_pedido_handshake(c, reinterpret_cast<char *>(buffer));
                break;
            case kClienteEsperandoResposta:
                resposta_servidor(ctx, c, exc, le);
                break;
            case kServindo:
            case kCliente:
                serve_aberta(ctx, i, c, buffer, exc, escreve, le);
                break;
            default:
                log_ctx(ctx, 1, "escalador(Sess x%lX): modo %d invalido.", reinterpret_cast<unsigned long>(c),
                        static_cast<int>(c->modo));
                fecha_e_libera(c, 0);
        }
        // A dead listener stops the rest of the pass.
        if (resultado != 0) break;
    }
    std::free(buffer);
    return resultado;
}

ZWSOCK_CNX *ZWSOCK_cli_conecta(ZWSOCK_CTX *ctx, const char *endereco, int porta, const char *path, const char *host,
                               const char *origin, const char *protocolo, int versao) {
    if (ctx == nullptr || endereco == nullptr) return nullptr;
    ZWSOCK_CNX *c = new (std::nothrow) ZWSOCK_CNX();
    if (c == nullptr) {
        log_ctx(ctx, 0, "Out of memory allocing new connection.");
        return nullptr;
    }
    c->ctx = ctx;
    c->aplic = ctx->aplic;
    c->serial = proximo_serial();
    // -1 picks version 13; any value not in the switch below is refused.
    c->versao = versao == -1 ? 13 : versao;
    c->estado = kClienteNaoAberto;
    c->fd = -1;
    c->cli_path = copia_texto(path != nullptr ? path : "/");
    c->cli_host = copia_texto(host != nullptr ? host : endereco);
    c->cli_origin = copia_texto(origin);
    bool ok = c->cli_path != nullptr && c->cli_host != nullptr && (origin == nullptr || c->cli_origin != nullptr);
    const char *nome_local = protocolo;
    // With a leading '!' the name only selects the local callback and binds the protocol; nothing
    // is copied into cli_protocolos. Without it the whole list is copied into cli_protocolos.
    if (protocolo != nullptr && protocolo[0] == '!') {
        nome_local = protocolo + 1;
    } else if (protocolo != nullptr) {
        c->cli_protocolos = copia_texto(protocolo);
        ok = ok && c->cli_protocolos != nullptr;
    }
    if (!ok) {
        log_ctx(ctx, 0, "Out of memory allocing new connection.");
        libera_cnx(c);
        return nullptr;
    }
    c->cli_callback = ctx->protocolos[0].callback;
    if (nome_local != nullptr) {
        // Only the first name of a comma-separated list is looked up, and the first matching entry
        // in table order wins.
        const size_t n = std::strcspn(nome_local, ",");
        for (int i = 0; i < ctx->num_protocolos; ++i) {
            const char *nome = ctx->protocolos[i].nome;
            if (nome != nullptr && std::strncmp(nome, nome_local, n) == 0) {
                c->cli_callback = ctx->protocolos[i].callback;
                if (protocolo[0] == '!') c->protocolo = &ctx->protocolos[i];
                break;
            }
        }
    }
    switch (c->versao) {
        case 0:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 13:
            escolhe_desmascara(c, c->versao);
            break;
        default:
            log_ctx(ctx, 3, "Cliente ietf version %d nao suportado.", c->versao);
            libera_cnx(c);
            return nullptr;
    }
    // This option replaces the unmasking picked for the version with the identity function.
    if ((ctx->opcoes & ZWSOCK_OPC_SEM_MASCARA) != 0) c->desmascara = desmascara_identidade;
    esvazia_campos(c);

    // A nonzero proxy port sends the connection through the proxy, which is then asked to CONNECT
    // to the real address and port.
    const bool com_proxy = ctx->porta_proxy != 0;
    const bool com_tls = ctx->tls.cliente != nullptr;
    char pedido_connect[1024] = "";
    if (com_proxy) {
        std::snprintf(pedido_connect, sizeof pedido_connect, "CONNECT %s:%u HTTP/1.0\r\nUser-agent: %s\r\n\r\n", endereco,
                      static_cast<unsigned>(porta), kUserAgent);
    }
    const char *destino = com_proxy ? ctx->proxy : endereco;
    const int porta_destino = com_proxy ? static_cast<int>(ctx->porta_proxy) : porta;
    // Only IPv4 results are accepted, and only the first address is used.
    const hostent *h = gethostbyname(destino);
    if (h == nullptr || h->h_addrtype != AF_INET || h->h_addr_list[0] == nullptr) {
        log_ctx(ctx, 3, "Unable to get host name from %s.", destino);
        libera_cnx(c);
        return nullptr;
    }
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    std::memcpy(&a.sin_addr, h->h_addr_list[0], sizeof a.sin_addr);
    a.sin_port = htons(static_cast<uint16_t>(porta_destino));
    c->fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (c->fd < 0) {
        log_ctx(ctx, 3, "Unable to open socket.");
        libera_cnx(c);
        return nullptr;
    }
    if (!cabe_no_select(c->fd)) {
        log_ctx(ctx, 1, "Descritor %d alem do limite de select(); conexao fechada.", c->fd);
        close(c->fd);
        libera_cnx(c);
        return nullptr;
    }
    // The record goes into the table before connect, so a later failure must remove it again
    // before freeing it.
    if (!insere_na_tabela(ctx, c)) {
        close(c->fd);
        libera_cnx(c);
        return nullptr;
    }
    // The socket is blocking here, so connect waits until it succeeds or fails.
    if (connect(c->fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        log_ctx(ctx, 3, "Connect failed(fd=%lu,sessao x%lX).", static_cast<unsigned long>(c->fd),
                reinterpret_cast<unsigned long>(c));
        close(c->fd);
        remove_da_tabela(ctx, c);
        libera_cnx(c);
        return nullptr;
    }
    int um = 1;
    setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);

    if (com_proxy) {
        if (envia_tudo(c, pedido_connect, std::strlen(pedido_connect)) != 0) {
            log_ctx(ctx, 1, "ERROR writing to proxy socket.");
            close(c->fd);
            remove_da_tabela(ctx, c);
            libera_cnx(c);
            return nullptr;
        }
        // TLS runs inside the proxy's tunnel, once the proxy has answered.
        if (com_tls && !tls_inicia(c, endereco)) {
            close(c->fd);
            remove_da_tabela(ctx, c);
            libera_cnx(c);
            return nullptr;
        }
        // In proxy mode the function returns right away; later passes read the proxy's answer
        // within 5 seconds and then send the request.
        FD_SET(c->fd, &ctx->leitura);
        arma_timeout(c, kTimeoutProxy, 5);
        c->modo = kClienteEsperandoProxy;
        return c;
    }
    if (com_tls && !tls_inicia(c, endereco)) {
        close(c->fd);
        remove_da_tabela(ctx, c);
        libera_cnx(c);
        return nullptr;
    }
    c->modo = kClienteEnviaHandshake;
    // The slot and serial saved here let the code tell afterwards whether the pass freed this
    // connection.
    int slot = -1;
    for (int i = 0; i < ctx->num_slots; ++i) {
        if (ctx->tabela[i] == c) slot = i;
    }
    const unsigned long serial = c->serial;
    // The pass sends the request; it may also take the answer, or close and free the connection.
    ZWSOCK_escala(ctx, 400);
    // Null here means the pass no longer holds the same record in the slot, so the caller gets
    // only a connection that is still alive.
    if (slot < 0 || ctx->tabela[slot] != c || c->serial != serial) return nullptr;
    return c;
}
