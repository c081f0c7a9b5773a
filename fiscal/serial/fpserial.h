// Routines that the drivers speaking a printer's own serial protocol share (the KQV driver's link routines, which
// the other serial drivers' Parts name): deadlines in whole seconds, the port flush, one byte sent under the
// family's flow-control line, the wait for the transmit ring to drain, the escaped frame text of the log, the
// readers of ";"-separated answer fields; what the readings into files and callbacks need is in fpserial_leituras.h.
// Built into each such driver, hidden.
#ifndef FPSERIAL_H
#define FPSERIAL_H

#include <cstdint>

#include "fpserial_leituras.h"

namespace fpserial {

// The line through which a printer family says it is busy.
enum class Linha : uint8_t { cts, dsr };

// A family's link: its flow-control line and deadlines, and the log bit of its time-out lines.
struct Fluxo {
  Linha linha;
  int prazo_byte_s;   // a byte that cannot be queued within this fails with 37
  int janela_tx_s;    // the transmit ring must drain within a window like this while the line stays on
  uint8_t bit_log;    // "Timeout tx byte", "Timeout bufTX"
  bool limpa_no_prazo;  // a drain time-out empties the rings and is logged
};

// The present time in whole seconds (BIOSRTC_tempo_sistema): every deadline of the link compares against it.
long tempo_sistema();
// The flow-control line is on (the printer is ready).
bool linha_ativa(int porta, Linha linha);
// Both rings emptied, then every byte still arriving read until none waits.
void limpa_buffers(int porta);
// The port set up for a printer: its speed and parity, its stop bits (nSERIALconf's code: 1 one, 3 two) and 8 data
// bits, opened and reset, DTR and RTS raised, both rings emptied.
void configura_porta(int porta, int velocidade, int paridade, int parada = 1);

// One byte queued while the line is on: 0; 36 when the port refused it; 37 when it was not queued within the
// deadline ("Timeout tx byte"). Each turn runs the serial layer and the application's waiting hook.
int transmite_byte(int porta, const Fluxo &f, uint8_t byte);
// The transmit ring drained: 0; 37 when it did not within a window in which the printer never held the line off
// (each window with the line seen off gives another); *reconfigura is set then, so that the port is set up
// again at the next command.
int espera_tx_vazio(int porta, const Fluxo &f, bool *reconfigura);
// A frame's bytes one by one, then the drain wait: the first failure's code, or the drain's result.
int transmite_bytes(int porta, const Fluxo &f, const char *bytes, int n, bool *reconfigura);

// A frame as log text: printable bytes inside double quotes (bell to carriage return as \a \b \t \n \v \f \r, a
// backslash doubled), every other byte outside them as two upper-case hexadecimal digits; at most limite
// characters are written into a buffer of at least limite + 9 bytes.
class TextoLog {
 public:
  TextoLog(char *buffer, int limite) : buf_(buffer), limite_(limite) { inicia(); }
  void inicia();
  void acrescenta(uint8_t byte);
  // The text with an open quote closed.
  const char *fecha();

 private:
  void poe(const char *texto);
  char *buf_;
  int limite_;
  int n_ = 0;
  bool aspas_ = false;
};

// Field campo of section secao of an answer whose sections are separated by ";": secao separators are skipped
// from the start (at most 3: with 4 the output is "0"), then campo more, then at most maximo characters are
// copied up to the next ";" or "}". Returns the characters copied.
int le_campo(char *saida, const char *resposta, int maximo, int secao, int campo);
// n characters of an amount from the answer's position: ".", "," and double quotes are skipped (a ";" ends it as
// a terminator); when a comma was seen the last two characters are dropped (four decimals become two).
void copia_valor(char *saida, const char *resposta, int posicao, int n);

}  // namespace fpserial

// The sale's fixed answers of the KQV line, which the Daruma serial driver gives as well: no cancelling of the
// previous receipt, no discount or surcharge on an item, a discount on an item already sold; each logs its name
// under the bit given (through fpcomum::log). Expanded inside the driver's extern "C" block.
#define FPSERIAL_RESPOSTAS_FIXAS_DA_VENDA(bit)       \
  int ECFIF_pode_canc_anterior(void) {               \
    fpcomum::log(bit, "pode_canc_anterior()");       \
    return 0;                                        \
  }                                                  \
  int ECFIF_pode_desc_item(void) {                   \
    fpcomum::log(bit, "pode_desc_item()");           \
    return 0;                                        \
  }                                                  \
  int ECFIF_pode_acres_item(void) {                  \
    fpcomum::log(bit, "pode_acres_item()");          \
    return 0;                                        \
  }                                                  \
  int ECFIF_suporta_desc_item_pos(void) {            \
    fpcomum::log(bit, "suporta_desc_item_pos()");    \
    return 1;                                        \
  }

#endif
