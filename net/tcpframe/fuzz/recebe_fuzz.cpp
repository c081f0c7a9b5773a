// The client's receivers over outside bytes: the first byte picks the mode and the target (buffer, file,
// dynamic string), the rest arrives through a socket pair whose far end is then closed.
#include "pvtcpframe.h"

#include "pvtest_soquete.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < 1 || n > 60000) return 0;
    ZTAMTCP t;
    ZTAMTCP_cria(&t);
    t.socket = pvtest::soquete_com_bytes(dados + 1, n - 1);
    if (t.socket == nullptr) return 0;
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
    // A receive error has ended the connection and freed the record; otherwise it is freed here.
    if (t.socket != nullptr) pvtest::libera_soquete(t.socket);
    return 0;
}
