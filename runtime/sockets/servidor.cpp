// The server object ZSQSRV: a port, a worker pool and the listening record that serves it.
#include "pvsockets.h"

#include "sockets_internal.h"

#include <cstring>
#include <new>

// The server's whole state, including the storage of its listening record, lives in this one
// allocation, so the record stays where ZSQT_inicializa made it ready until ZSQSRV_destroi ends
// it.
struct ZSQSRV {
    int porta;
    int tam_pool;
    ZSQT_corpo corpo;
    void *dados;
    void *valor;
    char endereco_texto[64];  // empty: this host's own address
    bool texto_ruim;          // the text given did not fit, so it cannot be an address
    // Storage of ZSQT_TAM_CTRL bytes handed to the ZSQT_* calls as the listening record; it is
    // aligned, though the record may sit at any address.
    alignas(16) unsigned char escuta[ZSQT_TAM_CTRL];
    // Filled from the text and port at each successful address step of ZSQSRV_ativa.
    sockaddr_in endereco;
    bool ativo;
};

namespace {

ZSQT *escuta(ZSQSRV *s) { return reinterpret_cast<ZSQT *>(s->escuta); }

}  // namespace

int ZSQSRV_cria(ZSQSRV **out, int porta, int tam_pool, ZSQT_corpo corpo, void *dados, void *valor) {
    return ZSQSRV_B_cria(out, porta, tam_pool, corpo, dados, valor, nullptr);
}

int ZSQSRV_B_cria(ZSQSRV **out, int porta, int tam_pool, ZSQT_corpo corpo, void *dados, void *valor,
                  const char *endereco) {
    if (out == nullptr) return 1;
    // The empty parentheses zero every field, so ativo and texto_ruim start false and
    // endereco_texto empty. *out is written even on failure, where it becomes NULL.
    auto *s = new (std::nothrow) ZSQSRV();
    *out = s;
    if (s == nullptr) return 1;
    s->porta = porta;
    s->tam_pool = tam_pool;
    s->corpo = corpo;
    s->dados = dados;
    s->valor = valor;
    if (endereco != nullptr) {
        // The bound is the buffer size: a 63-character text gives n = 63 and is copied with its
        // zero (64 bytes), while 64 or more gives n = 64 and is marked unusable.
        const size_t n = strnlen(endereco, sizeof s->endereco_texto);
        s->texto_ruim = n == sizeof s->endereco_texto;
        if (!s->texto_ruim) std::memcpy(s->endereco_texto, endereco, n + 1);
    }
    ZSQT_inicializa(escuta(s));
    return 0;
}

int ZSQSRV_ativa(ZSQSRV *server) {
    if (server == nullptr) return 1;
    // The port is checked before ativo, so 0 or anything above 65535 always gives 10.
    if (server->porta <= 0 || server->porta > 65535) return ZSQSRV_SEM_PORTA;
    if (server->ativo) return 0;
    if (server->texto_ruim) return ZSQSRV_ENDERECO_RUIM;
    char proprio[16];
    const char *texto = server->endereco_texto;
    // With no text, this host's address is looked up again at every activation.
    if (texto[0] == '\0') {
        texto = ZSQT_endereco_local(proprio);
        if (texto[0] == '\0') return ZSQSRV_SEM_ENDERECO_PROPRIO;
    }
    if (ZSQT_inet_addr(&server->endereco, texto, server->porta) != ZSQT_OK) return ZSQSRV_ENDERECO_RUIM;
    // Deadline 0: the listener runs until ZSQSRV_desativa or ZSQSRV_destroi.
    if (ZSQT_dispara_srv_listen(escuta(server), &server->endereco, server->porta, 0, server->tam_pool,
                                server->corpo, server->dados, server->valor) != ZSQT_OK) {
        return 1;
    }
    // Set only on success, so a failed activation can simply be retried.
    server->ativo = true;
    return 0;
}

int ZSQSRV_desativa(ZSQSRV *server) {
    if (server == nullptr || !server->ativo) return 0;
    // Deadline 0, then the listening socket is closed at once; connections already handed to
    // workers are left running.
    ZSQT_dispara_aborlisten(escuta(server), 0);
    ZSQT_ve_se_aborlisten_acabou(escuta(server));
    server->ativo = false;
    return 0;
}

int ZSQSRV_destroi(ZSQSRV **server) {
    if (server == nullptr || *server == nullptr) return 0;
    // Ended before the delete, because the record's storage is part of the object being freed.
    ZSQT_encerra(escuta(*server));
    delete *server;
    *server = nullptr;
    return 0;
}
