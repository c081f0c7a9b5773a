// The client's receivers over outside bytes: the first byte picks the mode and the target (buffer, file,
// dynamic string), the rest arrives through a socket pair whose far end is then closed.
#include "pvtcpframe.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct alignas(16) Armazem {
    unsigned char bytes[ZSQT_TAM_CTRL];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < 1 || n > 60000) return 0;
    int par[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, par) != 0) return 0;
    size_t feitos = 1;
    while (feitos < n) {
        const ssize_t w = write(par[1], dados + feitos, n - feitos);
        if (w <= 0) break;
        feitos += static_cast<size_t>(w);
    }
    close(par[1]);
    Armazem armazem;
    ZTAMTCP t;
    ZTAMTCP_cria(&t);
    t.socket = reinterpret_cast<ZSQT *>(&armazem);
    ZSQT_inicializa(t.socket);
    ZSQT_use_handle(t.socket, par[0]);
    t.conectado = 1;
    const int modo = dados[0] % 3;
    uint8_t buffer[300];
    uint16_t recebidos = 0;
    switch (dados[0] / 3 % 4) {
    case 0:
        ZTAMTCP_modo_x_so_recebe(&t, modo, &recebidos, buffer, dados[0] % 2 ? 300 : 7, 2);
        break;
    case 1:
        ZTAMTCP_modo_recebe_em_arq(&t, modo, "/dev/null", 2);
        break;
    case 2:
        ZTAMTCP_so_recebe(&t, buffer, sizeof buffer, 2);
        break;
    default: {
        STRDINAM *s = nullptr;
        if (STRDINAM_cria(&s) == 0) {
            ZTAMTCP_strdinam_so_recebe(&t, s, 2);
            STRDINAM_destroi(s);
        }
    }
    }
    // A receive error has freed the record's socket; otherwise it is ended here.
    if (t.socket != nullptr) ZSQT_encerra(t.socket);
    return 0;
}
