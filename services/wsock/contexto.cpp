// Contexts: creation with the listener and the proxy setting, destruction, the connection table, interest in
// writable events and the queries.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "wsock_internal.h"

using namespace pvwsock;

namespace {

// With this empty handler installed for SIGPIPE, a write to a closed peer returns an error instead
// of ending the process.
void sem_acao(int) {}

// Every listening and accepted socket: no delay, and linger 0 so that closing resets and drops what is unsent.
void opcoes_servidor(int fd) {
    int um = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    linger l = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

// No http_proxy means no proxy, which is still success. The value is copied, truncated to
// ctx->proxy, and split at its first colon. The port comes from strtoul, so a non-numeric part
// gives 0. Example: "proxy:3128" gives host "proxy" and port 3128.
bool le_proxy(ZWSOCK_CTX *ctx) {
    const char *valor = std::getenv("http_proxy");
    if (valor == nullptr) return true;
    std::snprintf(ctx->proxy, sizeof ctx->proxy, "%s", valor);
    char *dois_pontos = std::strchr(ctx->proxy, ':');
    if (dois_pontos == nullptr) {
        log_ctx(ctx, 0, "http_proxy deve ser ads:port.");
        return false;
    }
    *dois_pontos = '\0';
    ctx->porta_proxy = static_cast<unsigned>(std::strtoul(dois_pontos + 1, nullptr, 10));
    log_ctx(ctx, 0, "Usando proxy %s:%u.", ctx->proxy, ctx->porta_proxy);
    return true;
}

// A failure here makes context creation fail.
bool le_host_canonico(ZWSOCK_CTX *ctx) {
    char nome[1024];
    if (gethostname(nome, sizeof nome - 1) != 0) {
        log_ctx(ctx, 0, "Falha ao obter hostname.");
        return false;
    }
    nome[sizeof nome - 1] = '\0';
    const hostent *h = gethostbyname(nome);
    if (h == nullptr) {
        log_ctx(ctx, 0, "Falha em gethostbyname().");
        return false;
    }
    std::snprintf(ctx->host_canonico, sizeof ctx->host_canonico, "%s", h->h_name);
    log_ctx(ctx, 0, "Canonical hostname:'%s'.", ctx->host_canonico);
    return true;
}

// Listens on every IPv4 address. The descriptor must fit an fd_set, because the context watches
// its sockets with select() sets. The listener is a table entry in mode kListener, with the first
// protocol, and goes into the read set.
bool abre_listener(ZWSOCK_CTX *ctx) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        log_ctx(ctx, 3, "ERROR opening socket");
        return false;
    }
    if (!cabe_no_select(fd)) {
        log_ctx(ctx, 0, "Descritor %d alem do limite de select(); fechado.", fd);
        close(fd);
        return false;
    }
    int um = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    opcoes_servidor(fd);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(ctx->porta));
    const int rc = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    if (rc < 0) {
        log_ctx(ctx, 0, "ERROR on binding to port %d (%d %d).", ctx->porta, rc, errno);
        close(fd);
        return false;
    }
    ZWSOCK_CNX *c = new (std::nothrow) ZWSOCK_CNX();
    if (c == nullptr) {
        log_ctx(ctx, 0, "Memoria insuficiente para ZWSOCK_CNX.");
        close(fd);
        return false;
    }
    c->ctx = ctx;
    c->aplic = ctx->aplic;
    c->fd = fd;
    c->modo = kListener;
    c->protocolo = &ctx->protocolos[0];
    if (!insere_na_tabela(ctx, c)) {
        log_ctx(ctx, 0, "Falha ao inserir controle na tabela.");
        close(fd);
        delete c;
        return false;
    }
    listen(fd, 5);
    log_ctx(ctx, 0, "Escutando porta %d [x%lX].", ctx->porta, reinterpret_cast<unsigned long>(ctx));
    FD_SET(fd, &ctx->leitura);
    return true;
}

// Two null names are equal. A null name never equals a named one.
bool mesmo_nome(const ZWSOCK_PROTOC *a, const ZWSOCK_PROTOC *b) {
    if (a->nome == nullptr || b->nome == nullptr) return a->nome == b->nome;
    return std::strcmp(a->nome, b->nome) == 0;
}

}  // namespace

namespace pvwsock {

// FD_SET or FD_CLR on a descriptor at or above FD_SETSIZE would fall outside the fd_set.
bool cabe_no_select(int fd) { return fd >= 0 && fd < FD_SETSIZE; }

// Takes the first free slot among num_slots. maior_slot records the highest index ever used. A
// full table returns false and changes nothing.
bool insere_na_tabela(ZWSOCK_CTX *ctx, ZWSOCK_CNX *c) {
    for (int i = 0; i < ctx->num_slots; ++i) {
        if (ctx->tabela[i] != nullptr) continue;
        ctx->tabela[i] = c;
        if (i > ctx->maior_slot) {
            ctx->maior_slot = i;
            log_ctx(ctx, 1, "MaiorConexao=%d[max=%d].", i, ctx->num_slots);
        }
        return true;
    }
    log_ctx(ctx, 3, "tabela de controles cheia.");
    return false;
}

// Searches every kMaxSlots entry, not only num_slots.
void remove_da_tabela(ZWSOCK_CTX *ctx, ZWSOCK_CNX *c) {
    for (int i = 0; i < kMaxSlots; ++i) {
        if (ctx->tabela[i] == c) {
            ctx->tabela[i] = nullptr;
            return;
        }
    }
    log_ctx(ctx, 3, "nao achou controle para remover da tabela de controles.");
}

}  // namespace pvwsock

// Checks run in this order: base64 self-test, slot count clamped to 3..kMaxSlots (1 becomes 3),
// then protocols without a callback are dropped, keeping at most kMaxProtocolos. No protocol left
// means no context. Port 0 returns a context with no listener, used for clients.
ZWSOCK_CTX *ZWSOCK_cria_contextN(int porta, const ZWSOCK_PROTOC *protocolos, int quantos, unsigned int opcoes,
                                 void *aplic, int slots) {
    if (!autoteste_base64()) {
        ZWSOCK_log_print(0, "Falha no autoteste (base64).");
        return nullptr;
    }
    if (slots > kMaxSlots) slots = kMaxSlots;
    if (slots < 3) slots = 3;
    ZWSOCK_CTX *ctx = new (std::nothrow) ZWSOCK_CTX();
    if (ctx == nullptr) {
        ZWSOCK_log_print(0, "Memoria insuficiente para ZWSOCK_CTX.");
        return nullptr;
    }
    ctx->nivel_log = nivel_global;
    ctx->aplic = aplic;
    ctx->num_slots = slots;
    for (int i = 0; i < quantos && protocolos != nullptr && ctx->num_protocolos < kMaxProtocolos; ++i) {
        if (protocolos[i].callback != nullptr) ctx->protocolos[ctx->num_protocolos++] = protocolos[i];
    }
    if (ctx->num_protocolos == 0) {
        log_ctx(ctx, 0, "Sem protocolo.");
        delete ctx;
        return nullptr;
    }
    ctx->porta = porta;
    ctx->opcoes = opcoes;
    FD_ZERO(&ctx->leitura);
    FD_ZERO(&ctx->escrita);
    // Seeded before any connection exists.
    semeia_aleatorio();
    if (!le_host_canonico(ctx) || !le_proxy(ctx)) {
        delete ctx;
        return nullptr;
    }
    signal(SIGPIPE, sem_acao);
    if (porta == 0) return ctx;
    if (!abre_listener(ctx)) {
        delete ctx;
        return nullptr;
    }
    return ctx;
}

ZWSOCK_CTX *ZWSOCK_cria_contexto(int porta, const ZWSOCK_PROTOC *protocolos, int quantos, unsigned int opcoes,
                                 void *aplic) {
    return ZWSOCK_cria_contextN(porta, protocolos, quantos, opcoes, aplic, kMaxSlots);
}

// ssl 0 gives a plain context. The prepared TLS data is copied into the context, and freed if
// creating the context fails.
ZWSOCK_CTX *ZWSOCK_cria_ssl_contexto(int porta, const ZWSOCK_PROTOC *protocolos, int quantos, unsigned int opcoes,
                                     void *aplic, unsigned int ssl, const char *certificado,
                                     const char *chave_privada) {
    if (ssl == 0) return ZWSOCK_cria_contexto(porta, protocolos, quantos, opcoes, aplic);
    // The files are read before the port is opened: a listener never runs without its certificate.
    ZWSOCK_TLS tls = {};
    if (!tls_prepara(&tls, porta != 0, certificado, chave_privada)) return nullptr;
    ZWSOCK_CTX *ctx = ZWSOCK_cria_contexto(porta, protocolos, quantos, opcoes, aplic);
    if (ctx == nullptr) {
        tls_libera(&tls);
        return nullptr;
    }
    ctx->tls = tls;
    log_ctx(ctx, 0, "TLS em uso.");
    return ctx;
}

// Serving connections close with code 1001 through fecha_e_libera. Listeners are just closed. An
// open client first sends a close frame, and gets the CLOSED callback only if it was open.
void ZWSOCK_destroi(ZWSOCK_CTX *ctx) {
    if (ctx == nullptr) return;
    for (int i = 0; i < ctx->num_slots; ++i) {
        ZWSOCK_CNX *c = ctx->tabela[i];
        if (c == nullptr) continue;
        if (c->modo == kServindo) {
            fecha_e_libera(c, 1001);
        } else if (c->modo == kListener) {
            log_ctx(ctx, 0, "Fechando fd=%lu.", static_cast<unsigned long>(c->fd));
            close(c->fd);
            ctx->tabela[i] = nullptr;
            libera_cnx(c);
        } else {
            // Clients, also those still connecting (modes 2 to 4): closed and freed with their slot.
            const int antes = c->estado;
            if (antes == kAberto && c->modo == kCliente) {
                uint8_t nada[ZWSOCK_TX_ANTES + ZWSOCK_TX_DEPOIS];
                ZWSOCK_x_envia(c, nada + ZWSOCK_TX_ANTES, 0, ZWSOCK_TX_CLOSE);
            }
            c->estado = kFechado;
            ZWSOCK_CALLBACK cb = callback_de(c);
            if (antes == kAberto && cb != nullptr) cb(c, ZWSOCK_CALLBACK_CLOSED, c->sessao, nullptr, 0);
            ctx->tabela[i] = nullptr;
            log_ctx(ctx, 9, "Fechando fd=%lu.", static_cast<unsigned long>(c->fd));
            tls_encerra(c);
            shutdown(c->fd, SHUT_RDWR);
            close(c->fd);
            libera_cnx(c);
        }
        // The slot is cleared again whatever branch ran.
        ctx->tabela[i] = nullptr;
    }
    tls_libera(&ctx->tls);
    delete ctx;
}

// Raises the interest counter by 3. The descriptor joins the write set only when it fits select().
int ZWSOCK_x_callback_on_writable(ZWSOCK_CNX *cnx) {
    if (cnx == nullptr || cnx->ctx == nullptr) return 1;
    cnx->interesse_escrita += 3;
    if (cabe_no_select(cnx->fd)) FD_SET(cnx->fd, &cnx->ctx->escrita);
    return 0;
}

int ZWSOCK_callback_on_writable(ZWSOCK_CNX *cnx) { return ZWSOCK_x_callback_on_writable(cnx); }

// Listeners are excluded. Protocols are compared by name, not by pointer.
int ZWSOCK_protoc_callback_on_writable(ZWSOCK_CTX *ctx, const ZWSOCK_PROTOC *protocolo) {
    if (ctx == nullptr || protocolo == nullptr) return 0;
    for (int i = 0; i < ctx->num_slots; ++i) {
        ZWSOCK_CNX *c = ctx->tabela[i];
        if (c != nullptr && c->modo != kListener && c->protocolo != nullptr && mesmo_nome(c->protocolo, protocolo)) {
            ZWSOCK_x_callback_on_writable(c);
        }
    }
    return 0;
}

// The connection must be in its own context's table. Enabling puts its descriptor back in the read
// set, and disabling takes it out, so no more data is read from it.
int ZWSOCK_controla_fluxo_rx(ZWSOCK_CNX *cnx, int habilita) {
    ZWSOCK_CTX *ctx = cnx != nullptr ? cnx->ctx : nullptr;
    bool achou = false;
    for (int i = 0; ctx != nullptr && i < ctx->num_slots; ++i) achou = achou || ctx->tabela[i] == cnx;
    if (!achou) {
        log_ctx(ctx, 3, "ZWSOCK_controla_fluxo_rx nao achou controle.");
        return 1;
    }
    if (habilita != 0) {
        FD_SET(cnx->fd, &ctx->leitura);
    } else {
        FD_CLR(cnx->fd, &ctx->leitura);
    }
    return 0;
}

// Reaches only open serving and client connections whose protocol has the same name and a
// callback. The result is always 0.
int ZWSOCK_protoc_broadcast(ZWSOCK_CTX *ctx, const ZWSOCK_PROTOC *protocolo, void *a, int b) {
    if (ctx == nullptr || protocolo == nullptr) return 0;
    for (int i = 0; i < ctx->num_slots; ++i) {
        ZWSOCK_CNX *c = ctx->tabela[i];
        if (c == nullptr || (c->modo != kServindo && c->modo != kCliente) || c->estado != kAberto) continue;
        if (c->protocolo == nullptr || !mesmo_nome(c->protocolo, protocolo) || c->protocolo->callback == nullptr) {
            continue;
        }
        c->protocolo->callback(c, ZWSOCK_CALLBACK_BROADCAST, c->sessao, a, b);
    }
    return 0;
}

// 1 as soon as one open serving or client connection uses a protocol of that name, otherwise 0.
int ZWSOCK_protoc_tem_conexao(ZWSOCK_CTX *ctx, const ZWSOCK_PROTOC *protocolo) {
    if (ctx == nullptr || protocolo == nullptr) return 0;
    for (int i = 0; i < ctx->num_slots; ++i) {
        const ZWSOCK_CNX *c = ctx->tabela[i];
        if (c != nullptr && (c->modo == kServindo || c->modo == kCliente) && c->estado == kAberto &&
            c->protocolo != nullptr && mesmo_nome(c->protocolo, protocolo)) {
            return 1;
        }
    }
    return 0;
}

void *ZWSOCK_pega_ptr_aplic(ZWSOCK_CNX *cnx) { return cnx != nullptr ? cnx->aplic : nullptr; }
ZWSOCK_CTX *ZWSOCK_pega_contexto(ZWSOCK_CNX *cnx) { return cnx != nullptr ? cnx->ctx : nullptr; }
int ZWSOCK_pega_handle_do_soquete(ZWSOCK_CNX *cnx) { return cnx != nullptr ? cnx->fd : -1; }
const ZWSOCK_PROTOC *ZWSOCK_pega_protocolo(ZWSOCK_CNX *cnx) { return cnx != nullptr ? cnx->protocolo : nullptr; }
// Bytes of the current packet not yet delivered, or 0 for a null connection.
int ZWSOCK_bytes_restantes_no_pacote(ZWSOCK_CNX *cnx) {
    return cnx != nullptr ? static_cast<int>(cnx->restante) : 0;
}
// An empty string for a null context.
const char *ZWSOCK_nome_do_host_local(ZWSOCK_CTX *ctx) { return ctx != nullptr ? ctx->host_canonico : ""; }
