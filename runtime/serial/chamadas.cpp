// The per-port call interface: configuration, the rings byte by byte and block by block, the modem lines.
#include "pvserial.h"
#include "serial_internal.h"

#include <sys/ioctl.h>

#include <algorithm>

using namespace pvserial;

namespace {

// Takes the lock and runs the pump first, as every per-port call does.
class Chamada {
 public:
    // Members are built before the constructor body, so trava_ already holds the lock while the
    // pump runs, and it keeps it until the call ends.
    Chamada() { bomba_se_permitida(); }

 private:
    Trava trava_;
};

void guarda_se_dado(uint8_t &campo, int valor) {
    // -1 keeps the stored value.
    if (valor != -1) campo = static_cast<uint8_t>(valor);
}

// 1 when the line is active, also when the device cannot tell (a virtual port has no lines to report).
int linha_ativa(int porta, int linha) {
    if (!utilizavel(porta)) return 0;
    const int linhas = le_linhas(porta);
    return linhas < 0 || (linhas & linha) != 0 ? 1 : 0;
}

void muda_linha(int porta, int linha, bool ativa) {
    Chamada chamada;
    if (utilizavel(porta)) muda_linhas(porta, linha, ativa);
}

int le_byte(int porta) {
    // The port is checked after the pump, which may have filled the ring.
    Chamada chamada;
    if (!utilizavel(porta)) return -1;
    auto &rx = aneis(porta).rx;
    if (rx.conta == 0) return -1;
    const int byte = rx.dados[rx.leitura];
    rx.leitura = (rx.leitura + 1) % SERIPC_TAM_RX;
    --rx.conta;
    // Only the exact step down to kRxLimiteBaixo raises the lines, so later reads below it do not
    // repeat the call.
    if (rx.conta == kRxLimiteBaixo) levanta_fluxo(porta);
    return byte;
}

}  // namespace

void nSERIALconf(int porta, int velocidade, int stop, int paridade, int bits, int) {
    Chamada chamada;
    // Stop values 0 and 4 are refused before anything changes, and an invalid port does nothing.
    if (!porta_valida(porta) || stop == 0 || stop == 4) return;
    SERIPC_PORTA &p = SERIPC_tab_portas[porta];
    guarda_se_dado(p.velocidade, velocidade);
    guarda_se_dado(p.stop, stop);
    guarda_se_dado(p.paridade, paridade);
    guarda_se_dado(p.bits, bits);
    // An open port is not reopened here.
    if (p.aberta == 0) abre(porta);
}

void nSERIALreset(int porta) {
    Chamada chamada;
    if (!utilizavel(porta)) return;
    // Close, then open. If the open fails the port stays closed; otherwise DTR goes up and RTS
    // down.
    fecha(porta);
    if (!abre(porta)) return;
    muda_linhas(porta, TIOCM_DTR, true);
    muda_linhas(porta, TIOCM_RTS, false);
}

void nSERIALencerra(int porta) {
    Chamada chamada;
    if (porta_valida(porta)) fecha(porta);
}

void nSERIALiniciaRX(int porta) {
    Chamada chamada;
    if (!utilizavel(porta)) return;
    limpa_rx(porta);
    if (utilizavel(porta)) levanta_fluxo(porta);
}

void nSERIALiniciaTX(int porta) {
    Chamada chamada;
    if (utilizavel(porta)) aneis(porta).tx.esvazia();
}

int nSERIALleRX(int porta) {
    // Both reads give the next byte from the ring, or -1 when it is empty or the port is unusable.
    return le_byte(porta);
}

int nSERIALleRX_real(int porta) {
    return le_byte(porta);
}

int nSERIALtransm(int porta, int byte) {
    Chamada chamada;
    // 2 for an unusable port.
    if (!utilizavel(porta)) return 2;
    auto &tx = aneis(porta).tx;
    // With the ring full the byte is not queued. A flush is tried and 1 tells the caller to try
    // again.
    if (tx.conta >= SERIPC_TAM_TX) {
        descarrega_tx(porta);
        return 1;
    }
    tx.dados[tx.escrita] = static_cast<uint8_t>(byte);
    tx.escrita = (tx.escrita + 1) % SERIPC_TAM_TX;
    ++tx.conta;
    return 0;
}

int nSERIALbloco(int porta, unsigned char **dados, int *tamanho) {
    Chamada chamada;
    if (!utilizavel(porta) || dados == nullptr || tamanho == nullptr) return 2;
    // Nothing to send answers 0, even with a null data pointer.
    if (*tamanho <= 0) return 0;
    if (*dados == nullptr) return 2;
    auto &tx = aneis(porta).tx;
    // Queues what fits and advances the caller's pointer and size, so a repeat call resumes where
    // this one stopped. Example: 300 bytes with 100 free queues 100, leaves 200 and answers 1
    // after a flush.
    const int cabe = std::min(*tamanho, SERIPC_TAM_TX - tx.conta);
    for (int i = 0; i < cabe; ++i) {
        tx.dados[tx.escrita] = (*dados)[i];
        tx.escrita = (tx.escrita + 1) % SERIPC_TAM_TX;
    }
    tx.conta += cabe;
    *dados += cabe;
    *tamanho -= cabe;
    // 0 when everything was queued; otherwise a flush is tried to make room, and the answer is 1.
    if (*tamanho == 0) return 0;
    descarrega_tx(porta);
    return 1;
}

int nSERIALblocoapl(int porta, const unsigned char *dados, int tamanho) {
    // nSERIALbloco only advances this pointer and reads through it, never writing.
    unsigned char *resto = const_cast<unsigned char *>(dados);
    int resultado;
    // Repeats while nSERIALbloco answers 1, until all is queued (0) or the call fails (2). Each
    // round runs the pump through Chamada.
    do {
        resultado = nSERIALbloco(porta, &resto, &tamanho);
    } while (resultado == 1);
    return resultado;
}

int nSERIALstatusTX(int porta) {
    Chamada chamada;
    // The bytes still queued, or 0 for an unusable port.
    return utilizavel(porta) ? aneis(porta).tx.conta : 0;
}

int nSERIALerro(int porta, int limpa) {
    Chamada chamada;
    if (!utilizavel(porta)) return 0;
    SERIPC_PORTA &p = SERIPC_tab_portas[porta];
    const int erro = p.erro;
    // The error is read and, when asked, cleared under one hold of the lock.
    if (limpa != 0) p.erro = 0;
    return erro;
}

int nSERIAL_CTSativo(int porta) {
    Chamada chamada;
    return linha_ativa(porta, TIOCM_CTS);
}

int nSERIAL_DSRativo(int porta) {
    Chamada chamada;
    return linha_ativa(porta, TIOCM_DSR);
}

void nSERIALativaRTS(int porta) {
    muda_linha(porta, TIOCM_RTS, true);
}

void nSERIALdesativaRTS(int porta) {
    muda_linha(porta, TIOCM_RTS, false);
}

void nSERIALativaDTR(int porta) {
    muda_linha(porta, TIOCM_DTR, true);
}

void nSERIALdesativaDTR(int porta) {
    muda_linha(porta, TIOCM_DTR, false);
}

void n_ativaSERIAL(int porta) {
    nSERIALativaDTR(porta);
}

void nSERIALmodoRTS(int, int) {}

void SERIPC_ativa_break(int) {}

int SERIPC_nao_pode(int porta) {
    Chamada chamada;
    // 1 when the port cannot be used, after the pump has run.
    return utilizavel(porta) ? 0 : 1;
}
