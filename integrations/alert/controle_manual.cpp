// The manual-control poll: the server switches the checkout's alert on or off with 9-byte command frames.
#include "alert_internal.h"

#include <cstring>

namespace {

// Connection attempts; the loop ends at the first one that succeeds.
constexpr int kTentativas = 4;
constexpr int kLigaAlerta = 1;
constexpr int kDesligaAlerta = 2;

}  // namespace

int ZPALERT_VerificarControleManual(const char *dir, int pdv) {
    using namespace pvalert;
    Estado &e = estado();
    // With polling off, the call reports success without contacting the server.
    if (e.cfg.sem_poll) return 0;
    const auto numero = static_cast<uint16_t>(pdv);
    if (numero == 0 || e.cfg.base == 0) return 1;
    // The sum wraps at 16 bits: PDV 12 with base 65524 gives port 0, which is refused with 3.
    const auto porta_local = static_cast<uint16_t>(numero + e.cfg.base);
    if (porta_local == 0) return 3;
    bool conectado = false;
    for (int i = 0; i < kTentativas && !conectado; ++i) {
        conectado = ZPACOM_Conecta(porta_local, ZPALERT_PORTA_SERVIDOR, e.cfg.ip) == 0;
    }
    if (!conectado) return 2;
    for (;;) {
        uint8_t byte = 0;
        const int r = ZPACOM_RecebeUmByte(&byte);
        // Code 2 leaves the reader's partial frame in place, while any other failure clears it.
        if (r == 2) return 2;
        if (r != 0) {
            e.leitor.limpa();
            return 2;
        }
        if (e.leitor.poe(byte)) break;
    }
    const int comando = e.leitor.comando();
    const int pdv_do_quadro = e.leitor.pdv();
    e.leitor.limpa();
    // The reader is cleared first, so a frame for another PDV is dropped with 3.
    if (pdv_do_quadro != numero) return 3;
    if (comando == kLigaAlerta) {
        liga(ZPALERT_BIT_EM_ALERTA);
        liga(ZPALERT_BIT_ALERTA_DO_SERVIDOR);
    } else if (comando == kDesligaAlerta) {
        desliga(ZPALERT_BIT_EM_ALERTA);
        desliga(ZPALERT_BIT_ALERTA_DO_SERVIDOR);
    } else {
        return 3;
    }
    // After a change, the exceptions and the control copy are loaded again and the event values
    // are cleared; their results do not change the 0 returned.
    marca_alterado();
    ZPALERT_LerConfiguracaoDasExcecoes(dir, pdv);
    ZPALERT_CopiarArquivosDeControle();
    recarrega_controle(true);
    std::memset(&e.valores, 0, sizeof e.valores);
    return 0;
}
