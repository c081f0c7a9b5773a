// CHEQUE_*: the installed printer, and a cheque sent through the serial port within 10 seconds while the
// application's waiting hook runs.
#include <ctime>

#include "cheque_internal.h"
#include "pvcheque.h"
#include "pvclock.h"
#include "pvserial.h"

// This hook runs on every poll while a cheque is sent serially. When it is null, CHEQUE_escalador
// runs instead, and that does nothing. CHEQUE_aponta_pf_escalador hands out its address so it can
// be set.
void (*CHEQUE_pf_escalador)(void) = nullptr;

namespace {

// These are set by CHEQUE_instala and read by every later call. Until then they are all 0.
int g_tipo = 0;
int g_porta = 0;
int g_velocidade = 0;

constexpr uint32_t kPrazoSegundos = 10;

void escala() {
    if (CHEQUE_pf_escalador != nullptr) {
        CHEQUE_pf_escalador();
    } else {
        CHEQUE_escalador();
    }
}

// True once the deadline has passed; the hook ran first.
bool passou(uint32_t prazo) {
    escala();
    return BIOSRTC_instante() > prazo;
}

int pelo_serial(const cheque::Campos &c) {
    cheque::Comandos comandos;
    cheque::codifica(g_tipo, c, &comandos);
    const cheque::Linha l = cheque::linha(g_tipo);
    nSERIALconf(g_porta, g_velocidade, l.stop, l.paridade, l.bits, 0);
    nSERIALativaDTR(g_porta);
    nSERIALreset(g_porta);
    nSERIALativaDTR(g_porta);
    nSERIALativaRTS(g_porta);
    nSERIALiniciaTX(g_porta);
    nSERIALiniciaRX(g_porta);

    // Each byte is retried until the port takes it, and the whole queue shares one deadline. On
    // timeout, RTS is dropped and CHEQUE_ERRO_PRAZO is returned.
    uint32_t prazo = BIOSRTC_instante() + kPrazoSegundos;
    for (size_t i = 0; i < comandos.tamanho; ++i) {
        while (nSERIALtransm(g_porta, comandos.bytes[i]) != 0) {
            if (passou(prazo)) {
                nSERIALdesativaRTS(g_porta);
                return CHEQUE_ERRO_PRAZO;
            }
        }
    }
    // The bytes still in the ring get as long to leave as queueing had.
    prazo = BIOSRTC_instante() + kPrazoSegundos;
    while (nSERIALstatusTX(g_porta) > 0) {
        if (passou(prazo)) {
            nSERIALdesativaRTS(g_porta);
            return CHEQUE_ERRO_PRAZO;
        }
    }
    const timespec pausa{0, 20 * 1000 * 1000};
    nanosleep(&pausa, nullptr);
    nSERIALdesativaRTS(g_porta);
    return 0;
}

}  // namespace

extern "C" {

void (**CHEQUE_aponta_pf_escalador(void))(void) {
    return &CHEQUE_pf_escalador;
}

void CHEQUE_escalador(void) {}

int CHEQUE_instala(int tipo, int porta, int velocidade) {
    g_tipo = tipo;
    g_porta = porta;
    g_velocidade = velocidade;
    // Only the Perto type starts anything. Other types just keep their settings and answer 0.
    return tipo == CHEQUE_TIPO_PERTO ? IMPCHEQUE_pertochk_instala(porta, velocidade) : 0;
}

int CHEQUE_imprime(const char *favorecido, const char *cidade, const char *data, const char *banco,
                   const char *valor) {
    if (g_tipo == CHEQUE_TIPO_PERTO) return IMPCHEQUE_pertochk_imprime(favorecido, cidade, data, banco, valor);
    return pelo_serial(cheque::campos(favorecido, cidade, data, banco, valor));
}

int CHEQUE_le_cmc7(char *saida, int capacidade) {
    // For other types nothing is read: saida is untouched and 0 is returned.
    return g_tipo == CHEQUE_TIPO_PERTO ? IMPCHEQUE_pertochk_le_cmc7(saida, capacidade) : 0;
}

}  // extern "C"
