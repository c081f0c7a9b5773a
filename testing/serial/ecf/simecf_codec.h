// What a wire protocol of the serial simulator provides (one codec per printer family: its frames, its commands
// over the shared state, its answers and its way of meeting damaged frames), and the state routines every codec
// shares. The engine (motor.cpp) owns the bytes, the clocks, the faults and the busy line.
#ifndef SIMECF_CODEC_H
#define SIMECF_CODEC_H

#include <cstdint>
#include <memory>
#include <string>

#include "simecf.h"

namespace simecf {

// One command frame as the decoder took it.
struct Quadro {
  std::string bruto;       // the frame's bytes, from its first byte to its last
  std::string comando;     // the command as the journal and the faults name it
  std::string argumentos;  // the arguments as the journal shows them
  int sequencia = -1;      // its sequence number, where the protocol has one
};

enum class Decodificado {
  nada,      // the byte was taken (or dropped as noise); no frame yet
  quadro,    // a frame is complete
  invalido   // a damaged frame ended here (the codec says how the printer meets it: nak())
};

// The printer's answer to one frame, in the order the engine plays it.
struct Resposta {
  std::string imediata;          // sent as soon as the frame is taken, before acting (an acknowledgement)
  int64_t ocupado_antes_ms = 0;  // busy before the answer (printing), faked clock
  std::string mantem;            // a keep-alive sent every intervalo_ms while busy before the answer
  int64_t intervalo_ms = 0;
  int64_t pausa_ms = 0;          // real time before the answer (a pause between blocks)
  std::string bytes;             // the answer itself
  int64_t ocupado_depois_ms = 0; // busy after the answer
  std::string espera_host;       // what the host must send back once the answer is out (an ACK)
  int64_t prazo_host_ms = 0;     // real time it has for that; a missing one is journalled
  bool continua = false;         // more blocks follow once the host acknowledged (Codec::continua)
  std::string resultado;         // for the journal: the printer's result
};

class Codec {
 public:
  virtual ~Codec() = default;
  virtual const char *nome() const = 0;
  // The busy line of the family: TIOCM_CTS or TIOCM_DSR.
  virtual int linha_ocupado() const = 0;
  // The codec's printer as switched on (model, firmware, tables), over the state model's defaults.
  virtual void padrao(Estado &e) = 0;
  // One byte of the host; a complete frame goes to *q.
  virtual Decodificado recebe(uint8_t byte, Quadro *q) = 0;
  // A partial frame dropped (power loss).
  virtual void descarta() = 0;
  // The frame acted upon the state, and its answer.
  virtual Resposta executa(const Quadro &q, Estado &e) = 0;
  // The refusal with the printer's error code codigo, without acting.
  virtual Resposta recusa(const Quadro &q, int codigo) = 0;
  // What a damaged frame gets (empty: silence).
  virtual std::string nak() = 0;
  // The answer with a wrong check; with its data grown by n bytes.
  virtual void estraga(Resposta &r) = 0;
  virtual void incha(Resposta &r, int n) = 0;
  // Strict mode: what in this frame our drivers should not do ("" when nothing).
  virtual std::string confere(const Quadro &q) = 0;
  // The next block of a transfer, after the host acknowledged the last one.
  virtual Resposta continua(Estado &) { return {}; }
  // A control line of the codec's own ("" when it is not one of them).
  virtual std::string controle(const std::string &, Estado &) { return ""; }
};

// The codec of a protocol name, or null.
std::unique_ptr<Codec> cria_codec(const std::string &protocolo);
// A codec that lives outside this library (a printer with a folder of its own under testing/serial/), known by its
// name from then on.
void registra_codec(const std::string &protocolo, std::unique_ptr<Codec> (*cria)());

// ---- State routines the codecs share (called with the state locked) ---------------------------------------

// Before acting on a frame: the state model's clock texts from the wall clock and the printer's offset; a new
// day begins when the date moved past a reduced day; a day left open past its date is due for reduction.
void antes_do_comando(Estado &e);
// After acting: what was printed goes to the tape memory (a new document at each new COO) and a new reduction
// to the fiscal memory.
void depois_do_comando(Estado &e);
// The print-busy time of a command.
int64_t tempo_de_impressao(const Estado &e, const std::string &comando);
// At a receipt's closing: each item's net amount into the totals of its rate or fixed kind.
void apura_cupom(Estado &e);
// The printer's clock, broken down, and setting it (the offset against the wall clock moves).
void relogio(const Estado &e, int *dia, int *mes, int *ano, int *hora, int *minuto, int *segundo);
void acerta_relogio(Estado &e, int dia, int mes, int ano, int hora, int minuto, int segundo);
// The day: opened by a first document and not reduced; reduced; due for reduction (opened on an earlier date).
bool dia_aberto(const Estado &e);
bool reducao_pendente(const Estado &e);

}  // namespace simecf

#endif
