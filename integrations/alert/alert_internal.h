// The process-wide state of libpvalert and what its sources share (not exported).
#ifndef PVALERT_ALERT_INTERNAL_H
#define PVALERT_ALERT_INTERNAL_H

#include "pvalert.h"
#include "regras.h"

namespace pvalert {

constexpr int kTamIp = 30;

struct Configuracao {
    char ip[kTamIp + 1];
    uint16_t base;
    bool sem_poll;
};

// All the library keeps between calls (one checkout a process).
struct Estado {
    Configuracao cfg;
    char *mensagem;               // the message buffer, while started
    RegistroControle *controle;   // the copy of the active control record, when one is held
    Valores valores;              // the current event values
    LeitorControle leitor;        // the manual-control frame being received
};

Estado &estado();
// The alert state behind ZPALERT_nvmem; every change of it marks it changed.
EstadoAlerta &alerta();
void marca_alterado();
bool bit(unsigned n);
void liga(unsigned n);
void desliga(unsigned n);
// Bit 0 (in alert) cleared unless the server switched the alert on (bit 1).
void desliga_alerta_local();

// Reads record 0 of the active set into the copy (allocated when missing and aloca is set); a record that cannot
// be read, or that is not valid, drops the copy. 0, 3 without memory for the copy, 5 not valid (copy dropped),
// 6 not readable (copy dropped).
int recarrega_controle(bool aloca);

// Sends a message of the type and code with the fields for the current event values: up to 3 attempts of a
// connection and one frame; false when none went through (or the library is not set up to send).
bool envia_mensagem(int tipo, int codigo, Campos campos);

// The checks of the exception types (the event values are the current ones): 0 done, 1 a table read failed,
// 2 a message failed; type 18 gives 3 when nothing fired.
int verifica(int tipo);

}  // namespace pvalert

#endif  // PVALERT_ALERT_INTERNAL_H
