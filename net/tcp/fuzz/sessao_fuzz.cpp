// The session receive machine over outside bytes: the first byte picks the kind (0 to 3), the rest arrives
// through a socket pair whose far end is then closed; the engine runs until the session has ended.
#include "pvtcp.h"

#include "pvtest_soquete.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < 1 || n > 70000) return 0;
    if (ZTCP_instala() != 0) return 0;
    ZSQT *z = pvtest::soquete_com_bytes(dados + 1, n - 1);
    if (z == nullptr) {
        ZTCP_desinstala();
        return 0;
    }
    // The peer is station 5, as its source port says.
    uint8_t par_end[ZSQT_TAM_ENDER];
    ZSQT_inet_addr(par_end, "127.0.0.5", ZTCPZ_cfg.porta + 5 + 256);
    ZTCP_DEFINSESSAO def = ZTCPZ_definsessao;
    def.tipo = dados[0] % 4;
    def.idle = 0;
    if (CTRLPSESSAO_cria(&LZTCPd.sessoes[0], 0, z, par_end, &def, nullptr) != 0) {
        pvtest::libera_soquete(z);
        ZTCP_desinstala();
        return 0;
    }
    for (int i = 0; i < 4000 && LZTCPd.sessoes[0] != nullptr; ++i) {
        ZTCP_escalador();
        ZTCP_MSGRX m;
        while (ZTCP_rx_le_mensagem(0, &m) == 0) ZTCP_rx_avanca_fila(0);
    }
    ZTCP_desinstala();
    return 0;
}
