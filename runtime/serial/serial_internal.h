// libpvserial's internals shared by its sources: the lock, the rings, the device work and the pump.
#ifndef PVSERIAL_INTERNAL_H
#define PVSERIAL_INTERNAL_H

#include "pvserial.h"

#include <cstdint>

namespace pvserial {

// The one process-wide lock over the table, the rings and the devices.
class Trava {
 public:
    Trava();
    ~Trava();
    Trava(const Trava &) = delete;
    Trava &operator=(const Trava &) = delete;
};

// Releases the lock that the caller holds while a hook runs, and takes it back.
class Destrava {
 public:
    Destrava();
    ~Destrava();
    Destrava(const Destrava &) = delete;
    Destrava &operator=(const Destrava &) = delete;
};

template <int N>
struct Anel {
    uint8_t dados[N];
    int escrita;
    int leitura;
    int conta;

    void esvazia() { escrita = leitura = conta = 0; }
};

struct Aneis {
    Anel<SERIPC_TAM_RX> rx;
    Anel<SERIPC_TAM_TX> tx;
};

// Above this many bytes in the receive ring the flow-control lines drop; at this many they rise again.
constexpr int kRxLimiteAlto = 818;
constexpr int kRxLimiteBaixo = 204;

// The rings of port n (1 to 6; the entry of port 0 is never used).
Aneis &aneis(int porta);

// Port numbers 0..6, and those that are also open.
bool porta_valida(int porta);
bool utilizavel(int porta);

// Device work, under the lock.
bool abre(int porta);
void fecha(int porta);
// Raises or drops the modem lines named by TIOCM_RTS / TIOCM_DTR, keeping the line word.
void muda_linhas(int porta, int linhas, bool ativa);
// Raises the lines that the port's flow-control bits name.
void levanta_fluxo(int porta);
// The current line word, or -1 when the device cannot report it.
int le_linhas(int porta);

// Empties the receive ring and calls the receive-clear hook (the lock is released around it).
void limpa_rx(int porta);

// The pump and its pieces, under the lock. Each returns the bytes it moved.
void bomba();
void bomba_se_permitida();
int recebe(int porta);
int descarrega_tx(int porta);

}  // namespace pvserial

#endif
