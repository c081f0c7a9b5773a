// Fuzz target: bytes received by a served connection (the request header, the handshakes, then frames of the
// version the request asked for) and by an open client connection of each version (its frame receiver). The
// first byte picks the side and the client's version; the rest arrives in pieces of at most 2063 bytes, as the
// polling pass hands them on. What the engine sends goes into a socket pair that nobody reads.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "wsock_internal.h"

namespace {

int recebe(ZWSOCK_CNX *c, int motivo, void *, void *in, int tam) {
    // Touch what is handed on, so that the sanitizer sees a read past its end.
    if (in != nullptr && tam > 0 && motivo != ZWSOCK_CALLBACK_HTTP) {
        volatile uint8_t soma = 0;
        for (int i = 0; i < tam; ++i) soma = static_cast<uint8_t>(soma + static_cast<const uint8_t *>(in)[i]);
    }
    if (motivo == ZWSOCK_CALLBACK_RECEIVE && tam > 0 && tam < 200) {
        unsigned char eco[ZWSOCK_TX_ANTES + 200 + ZWSOCK_TX_DEPOIS];
        std::memcpy(eco + ZWSOCK_TX_ANTES, in, static_cast<size_t>(tam));
        ZWSOCK_x_envia(c, eco + ZWSOCK_TX_ANTES, tam, ZWSOCK_TX_TEXT);
    }
    return 0;
}

ZWSOCK_CTX *contexto() {
    static ZWSOCK_PROTOC protocolos[2] = {{nullptr, recebe, 16}, {"chat", recebe, 8}};
    static ZWSOCK_CTX *ctx = [] {
        ZWSOCK_CTX *c = new ZWSOCK_CTX();
        c->num_slots = 10;
        c->num_protocolos = 2;
        c->protocolos[0] = protocolos[0];
        c->protocolos[1] = protocolos[1];
        FD_ZERO(&c->leitura);
        FD_ZERO(&c->escrita);
        c->nivel_log = 0;
        return c;
    }();
    return ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tam) {
    if (tam < 1) return 0;
    ZWSOCK_CTX *ctx = contexto();
    int par[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, par) != 0) return 0;
    fcntl(par[0], F_SETFL, O_NONBLOCK);
    ZWSOCK_CNX *c = new ZWSOCK_CNX();
    c->ctx = ctx;
    c->fd = par[0];
    c->protocolo = &ctx->protocolos[0];
    c->desmascara = pvwsock::desmascara_identidade;
    static const int versoes[] = {0, 4, 5, 6, 7, 8, 13};
    const uint8_t escolha = dados[0];
    if ((escolha & 0x80) != 0) {
        c->modo = pvwsock::kCliente;
        c->estado = pvwsock::kAberto;
        c->versao = versoes[(escolha & 0x7F) % 7];
        pvwsock::escolhe_desmascara(c, c->versao);
        std::memset(c->chave_mascara, escolha, sizeof c->chave_mascara);
    } else {
        c->modo = pvwsock::kServindo;
        c->estado = pvwsock::kEsperandoPedido;
    }
    ctx->tabela[0] = c;
    size_t i = 1;
    while (i < tam && ctx->tabela[0] == c) {
        size_t n = tam - i;
        if (n > 2063) n = 2063;
        pvwsock::parse(c, dados + i, static_cast<int>(n));
        i += n;
    }
    if (ctx->tabela[0] == c) pvwsock::fecha_e_libera(c, 0);
    ctx->tabela[0] = nullptr;
    close(par[1]);
    return 0;
}
