// What the simulated sale and payment functions share: amount parsing and the open receipt's checks.
#ifndef SIM_VENDA_H
#define SIM_VENDA_H

#include <cstdint>

#include "sim_state.h"

namespace bemasim {

// A decimal text with an optional comma ("10,990", ",05", "3") scaled to casas decimals; extra decimals are
// dropped. Other characters make *valido false.
int64_t decimal(const char *texto, int casas, bool *valido = nullptr);
// What the open document still asks: its subtotal with the adjustments, less what was paid.
int64_t devido();
// Refusals with the status words a printer reports (ACK 6, ST1 bit 0x02 "command not run", an ST3 code).
constexpr int kSt3Generico = 1;          // command not allowed in this state
constexpr int kSt3PagoSemRestante = 22;  // the receipt is already paid in full
constexpr int kSt3CupomFechado = 66;     // no receipt open to close
int recusa_estado(int st3 = kSt3Generico);

}  // namespace bemasim

#endif
