// Fuzz target: arbitrary bytes arriving on a web server's connection, read and answered request by request.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "protegido.h"
#include "pvsoapsrv.h"

namespace {

void responde(void *, const char *alvo, ZMensagemHttp *req, ZMensagemHttp *resp) {
    ZMensagemHttp_printf(resp, "%s %u", alvo, ZStream_tam(ZMensagemHttp_getBody(req)));
    ZStream_puts(ZMensagemHttp_getPrimeiraLinha(resp), "200 OK");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 16384) return 0;
    int par[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, par) != 0) return 0;
    // Everything the peer sends is there before the server reads, and then the peer stops sending.
    size_t feito = 0;
    while (feito < size) {
        const ssize_t n = send(par[1], data + feito, size - feito, MSG_NOSIGNAL);
        if (n <= 0) break;
        feito += static_cast<size_t>(n);
    }
    shutdown(par[1], SHUT_WR);
    ZWebServer *volatile w = nullptr;
    ZSocket *volatile s = nullptr;
    protegido([&] {
        ZalocaObjeto((void *)&w, ZWebServer_rtti);
        ZWebServer_setTratador(w, nullptr, responde);
        ZalocaObjeto((void *)&s, ZSocket_rtti);
        ZSocket_useHandle(s, par[0]);
        while (ZWebServer_trataUmaRequisicao(w, s) != 0) {
        }
    });
    if (s == nullptr) close(par[0]);
    ZliberaObjeto(s);
    ZliberaObjeto(w);
    close(par[1]);
    return 0;
}
