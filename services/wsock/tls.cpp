// TLS under a context's connections: the settings made from the certificate and key files, the handshake moved on
// from the polling pass (the socket non-blocking, so that a slow or plain peer never holds the engine), and the
// reads and sends of an encrypted connection.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cerrno>
#include <cstring>

#include "wsock_internal.h"

using namespace pvwsock;

namespace {

// How long one send waits for the peer to take bytes before it fails, as a blocking send would hang.
constexpr int kEsperaEnvioMs = 10000;

// The oldest error of this thread's OpenSSL queue as text ("" when none), and the queue emptied.
const char *texto_erro(char *buffer, size_t tam) {
    const unsigned long e = ERR_get_error();
    buffer[0] = '\0';
    if (e != 0) ERR_error_string_n(e, buffer, tam);
    ERR_clear_error();
    return buffer;
}

bool tem(const char *arquivo) { return arquivo != nullptr && arquivo[0] != '\0'; }

// An encrypted key has no one to ask for its password here: it does not load.
int sem_senha(char *, int, int, void *) { return 0; }

// The certificate (with its chain) and its private key (from the certificate's own file when none is given).
bool carrega_par(SSL_CTX *tls, const char *certificado, const char *chave) {
    char erro[256];
    SSL_CTX_set_default_passwd_cb(tls, sem_senha);
    if (SSL_CTX_use_certificate_chain_file(tls, certificado) != 1) {
        ZWSOCK_log_print(0, "TLS: certificado [%s] nao carregou: %s.", certificado, texto_erro(erro, sizeof erro));
        return false;
    }
    const char *arquivo_chave = tem(chave) ? chave : certificado;
    if (SSL_CTX_use_PrivateKey_file(tls, arquivo_chave, SSL_FILETYPE_PEM) != 1) {
        ZWSOCK_log_print(0, "TLS: chave privada [%s] nao carregou: %s.", arquivo_chave, texto_erro(erro, sizeof erro));
        return false;
    }
    if (SSL_CTX_check_private_key(tls) != 1) {
        ZWSOCK_log_print(0, "TLS: chave privada [%s] nao confere com o certificado [%s].", arquivo_chave, certificado);
        ERR_clear_error();
        return false;
    }
    return true;
}

SSL_CTX *novo(const SSL_METHOD *metodo) {
    SSL_CTX *tls = SSL_CTX_new(metodo);
    if (tls == nullptr) return nullptr;
    SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION);
    // Sends resume with the same bytes after a wait; a peer that drops the socket without a closing alert has
    // simply gone (the WebSocket close frame marks an orderly end).
    SSL_CTX_set_mode(tls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_options(tls, SSL_OP_IGNORE_UNEXPECTED_EOF);
    return tls;
}

bool nao_bloqueante(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool espera_socket(int fd, short eventos) {
    pollfd p = {fd, eventos, 0};
    int rc;
    do {
        rc = poll(&p, 1, kEsperaEnvioMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

// Interest in the socket while the handshake waits for it: reading always, writing only while TLS needs it or
// the application asked for writable events.
void interesse_handshake(ZWSOCK_CNX *c, bool escrita) {
    FD_SET(c->fd, &c->ctx->leitura);
    if (escrita) {
        FD_SET(c->fd, &c->ctx->escrita);
    } else if (c->interesse_escrita <= 0) {
        FD_CLR(c->fd, &c->ctx->escrita);
    }
}

}  // namespace

namespace pvwsock {

bool tls_prepara(ZWSOCK_TLS *tls, bool servidor, const char *certificado, const char *chave) {
    char erro[256];
    if (servidor) {
        if (!tem(certificado)) {
            ZWSOCK_log_print(0, "TLS: servidor sem certificado.");
            return false;
        }
        tls->servidor = novo(TLS_server_method());
        if (tls->servidor == nullptr || !carrega_par(tls->servidor, certificado, chave)) {
            if (tls->servidor == nullptr) ZWSOCK_log_print(0, "TLS: %s.", texto_erro(erro, sizeof erro));
            tls_libera(tls);
            return false;
        }
    }
    // The server is checked against the machine's trusted authorities (SSL_CERT_FILE and SSL_CERT_DIR name
    // others); a client context presents its certificate when it has one.
    tls->cliente = novo(TLS_client_method());
    if (tls->cliente == nullptr) {
        ZWSOCK_log_print(0, "TLS: %s.", texto_erro(erro, sizeof erro));
        tls_libera(tls);
        return false;
    }
    SSL_CTX_set_verify(tls->cliente, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_default_verify_paths(tls->cliente);
    ERR_clear_error();
    if (!servidor && tem(certificado) && !carrega_par(tls->cliente, certificado, chave)) {
        tls_libera(tls);
        return false;
    }
    return true;
}

void tls_libera(ZWSOCK_TLS *tls) {
    SSL_CTX_free(tls->servidor);
    SSL_CTX_free(tls->cliente);
    tls->servidor = nullptr;
    tls->cliente = nullptr;
}

bool tls_inicia(ZWSOCK_CNX *c, const char *servidor) {
    ZWSOCK_CTX *ctx = c->ctx;
    SSL_CTX *modelo = servidor == nullptr ? ctx->tls.servidor : ctx->tls.cliente;
    SSL *s = SSL_new(modelo);
    bool ok = s != nullptr && SSL_set_fd(s, c->fd) == 1 && nao_bloqueante(c->fd);
    if (ok && servidor == nullptr) {
        SSL_set_accept_state(s);
    } else if (ok) {
        SSL_set_connect_state(s);
        in_addr ip4;
        in6_addr ip6;
        if (inet_pton(AF_INET, servidor, &ip4) == 1 || inet_pton(AF_INET6, servidor, &ip6) == 1) {
            ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s), servidor) == 1;
        } else {
            ok = SSL_set_tlsext_host_name(s, servidor) == 1 && SSL_set1_host(s, servidor) == 1;
        }
    }
    if (!ok) {
        char erro[256];
        log_ctx(ctx, 1, "TLS(fd=%lu): nao iniciou: %s.", static_cast<unsigned long>(c->fd), texto_erro(erro, sizeof erro));
        SSL_free(s);
        return false;
    }
    c->tls = s;
    c->tls_aberto = false;
    return true;
}

int tls_avanca(ZWSOCK_CNX *c) {
    ERR_clear_error();
    const int rc = SSL_do_handshake(c->tls);
    if (rc == 1) {
        c->tls_aberto = true;
        interesse_handshake(c, false);
        log_ctx(c->ctx, 1, "TLS(fd=%lu) aberto: %s %s.", static_cast<unsigned long>(c->fd), SSL_get_version(c->tls),
                SSL_get_cipher_name(c->tls));
        return 1;
    }
    const int e = SSL_get_error(c->tls, rc);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
        interesse_handshake(c, e == SSL_ERROR_WANT_WRITE);
        return 0;
    }
    char erro[256];
    texto_erro(erro, sizeof erro);
    const long verificacao = SSL_get_verify_result(c->tls);
    if (verificacao != X509_V_OK) {
        log_ctx(c->ctx, 1, "TLS(fd=%lu): handshake recusado: %s (%s).", static_cast<unsigned long>(c->fd), erro,
                X509_verify_cert_error_string(verificacao));
    } else {
        log_ctx(c->ctx, 1, "TLS(fd=%lu): handshake recusado: %s.", static_cast<unsigned long>(c->fd),
                erro[0] != '\0' ? erro : std::strerror(errno));
    }
    return -1;
}

bool tls_pendente(const ZWSOCK_CNX *c) { return c->tls != nullptr && c->tls_aberto && SSL_pending(c->tls) > 0; }

void tls_encerra(ZWSOCK_CNX *c) {
    if (c->tls == nullptr || !c->tls_aberto) return;
    // The closing alert, if the socket takes it now; nothing waits for the peer's.
    SSL_shutdown(c->tls);
    ERR_clear_error();
}

void tls_libera_cnx(ZWSOCK_CNX *c) {
    SSL_free(c->tls);
    c->tls = nullptr;
}

ssize_t le_cnx(ZWSOCK_CNX *c, void *buffer, size_t tam, int flags) {
    if (c->tls == nullptr) return recv(c->fd, buffer, tam, flags);
    if (!c->tls_aberto) {
        errno = EAGAIN;
        return -1;
    }
    ERR_clear_error();
    const int n = SSL_read(c->tls, buffer, static_cast<int>(tam));
    if (n > 0) return n;
    switch (SSL_get_error(c->tls, n)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            errno = EAGAIN;
            return -1;
        case SSL_ERROR_ZERO_RETURN:
            return 0;
        case SSL_ERROR_SYSCALL:
            if (errno == 0) errno = EPROTO;
            ERR_clear_error();
            return -1;
        default: {
            char erro[256];
            log_ctx(c->ctx, 3, "TLS(fd=%lu): %s.", static_cast<unsigned long>(c->fd), texto_erro(erro, sizeof erro));
            errno = EPROTO;
            return -1;
        }
    }
}

int envia_tudo(ZWSOCK_CNX *c, const void *dados, size_t tam) {
    const char *p = static_cast<const char *>(dados);
    if (c->tls == nullptr) {
        while (tam > 0) {
            const ssize_t n = send(c->fd, p, tam, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return -1;
            p += n;
            tam -= static_cast<size_t>(n);
        }
        return 0;
    }
    if (!c->tls_aberto) return -1;
    while (tam > 0) {
        ERR_clear_error();
        const int n = SSL_write(c->tls, p, static_cast<int>(tam));
        if (n > 0) {
            p += n;
            tam -= static_cast<size_t>(n);
            continue;
        }
        const int e = SSL_get_error(c->tls, n);
        if ((e == SSL_ERROR_WANT_WRITE && espera_socket(c->fd, POLLOUT)) ||
            (e == SSL_ERROR_WANT_READ && espera_socket(c->fd, POLLIN))) {
            continue;
        }
        char erro[256];
        log_ctx(c->ctx, 3, "TLS(fd=%lu): envio falhou: %s.", static_cast<unsigned long>(c->fd),
                texto_erro(erro, sizeof erro));
        return -1;
    }
    return 0;
}

}  // namespace pvwsock
