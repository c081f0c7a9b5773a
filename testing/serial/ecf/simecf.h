// The serial fiscal-printer simulator: one printer (the vendor simulators' state model of testing/vendors/nucleo,
// extended with the fiscal memory, the tape memory, the clock, sensors and print-busy times) behind a codec of
// its wire protocol, on a port of the serial bench. It runs on a thread of the test's process (same faked clock)
// or as the standalone program pvsimecf; either way it is driven through this class or its control lines.
//
// How it fits together. A codec (simecf_codec.h) turns the host's bytes into frames, a frame into the printer's
// action on the state and into an answer (bytes, busy time, keep-alives, acknowledgements expected back); the
// engine here reads the pseudo-terminal, applies the faults set for a command or the n-th frame, schedules the
// answer's bytes, keeps the busy line of the protocol's family (CTS or DSR) and records every byte (trace) and
// every command (journal).
//
// Time. Waits of the printer (busy, late answers, power back) run on the wall clock, which a test fakes with
// libfaketime: they pass when the test moves that clock. Pauses between the pieces of a split answer and between
// blocks run on the real clock. ocioso() tells a test's waiting hook when the printer has nothing left to do but
// wait for the host or for the faked clock, which is when the hook may move it. Under libfaketime the printer
// reads the wall clock only while ocioso() waits for its answer (that library's clock is not safe to read from two
// threads at once), so it sees a move of the faked clock at the next ocioso().
#ifndef SIMECF_H
#define SIMECF_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "simnucleo.h"

namespace pvbancada {
class Dispositivo;
}

namespace simecf {

// ---- State ------------------------------------------------------------------------------------------------

// One printed document of the tape memory.
struct Documento {
  int32_t coo = 0;
  std::string data;   // "ddmmyy" of the printer's clock when it began
  std::string hora;   // "hhmmss"
  std::string texto;  // every line printed while it was the last document
};

// Sensors beyond those of the state model (papel, tampa_aberta, gaveta, modo_operacao).
struct Sensores {
  int32_t documento_inserido = 0;  // a document stands in the authentication slot
  int32_t intervencao = 0;         // technical intervention
  int32_t pouco_papel = 0;         // paper low (the state model's papel says paper out)
};

struct Estado {
  SIMECF_ESTADO ecf;                          // the state model: identity, day, document, counters, tables
  std::vector<SIMECF_REDUCAO> memoria_fiscal; // one record per Z reduction, oldest first
  std::vector<Documento> fita;                // tape memory: every document, by COO
  int64_t deslocamento = 0;                   // seconds the printer's clock runs ahead of the host's
  Sensores sensores;
  std::map<std::string, int64_t> impressao_ms;  // print-busy time per command (faked clock)
  int64_t impressao_padrao_ms = 0;              // for the commands not named there
  std::map<std::string, std::string> registros; // values a codec keeps by name (written settings)
};

// ---- Faults -----------------------------------------------------------------------------------------------

enum class TipoFalha {
  silencio,      // the frame is ignored: no action, no answer
  atraso,        // the answer leaves ms later (faked clock)
  nak,           // the protocol's refusal of a damaged frame, without acting (silence where it has none)
  verificacao,   // the answer with a wrong check (checksum, XOR or length field)
  meio_quadro,   // only the first half of the answer
  ruido,         // bytes (noise, by default 3 stray bytes) before the answer
  ocupado,       // the busy line stays off for ms after the answer
  erro,          // the printer refuses with error code codigo (the protocol's own numbering), without acting
  sem_resposta,  // acted, but the answer is lost
  queda_antes,   // power lost before acting: lines down, nothing answered; back after ms (0: on religa())
  queda_depois,  // power lost after acting, before answering
  partido,       // the answer in partes writes, ms real milliseconds apart
  excesso,       // the answer's data grown by codigo bytes (an oversized answer)
  papel,         // the paper runs out just before the frame (and stays out)
  tampa,         // the cover opens just before the frame (and stays open)
};

struct Falha {
  TipoFalha tipo = TipoFalha::silencio;
  std::string comando;  // the command it waits for (the codec's name of it); empty: any
  int quadro = 0;       // the n-th frame from now (1: the next one); 0: the next frames of comando
  int vezes = 1;        // how many frames it hits
  int64_t ms = 0;
  int codigo = 0;
  int partes = 2;
  std::string bytes;    // ruido: the noise
};

// ---- Trace ------------------------------------------------------------------------------------------------

struct Troca {
  char sentido;         // '>' host to printer, '<' printer to host
  std::string bytes;
};

class Motor;
struct Codec;

// ---- The simulator ----------------------------------------------------------------------------------------

class Simulador {
 public:
  // The printer of protocolo ("kqv") at the device path the program opens ("/dev/ttyS0"), switched on with the
  // codec's default state. One per process (the state model is the process's). Throws std::runtime_error when
  // the protocol is unknown or the port cannot be made.
  explicit Simulador(const std::string &protocolo, const std::string &caminho = "/dev/ttyS0");
  ~Simulador();
  Simulador(const Simulador &) = delete;
  Simulador &operator=(const Simulador &) = delete;

  // Protocols this build knows.
  static std::vector<std::string> protocolos();

  const std::string &protocolo() const;
  pvbancada::Dispositivo &dispositivo();
  const std::string &escravo() const;     // the pseudo-terminal a host without the bench's preload opens

  // The state, read or changed under the lock (the engine acts on it between frames).
  std::unique_lock<std::recursive_mutex> trava();
  Estado &estado();
  // The switched-on printer of the codec's default state; faults, trace, journal and findings cleared.
  void reinicia();
  bool salva(const std::string &arquivo);
  bool carrega(const std::string &arquivo);

  // Faults, in the order set; a frame takes the first that matches.
  void falha(const Falha &f);
  void sem_falhas();

  // The busy line off for ms (faked clock) from now.
  void ocupa(int64_t ms);
  // Power: off drops every line and ignores the host; on brings them back with the state as it was.
  void desliga();
  void religa();
  bool ligado() const;

  // Strict mode: frames that do not follow our drivers' own rules (the sequence numbers they use) are noted in
  // erros(); the printer answers them all the same.
  void estrito(bool sim);
  std::vector<std::string> erros() const;

  // Every byte both ways, in order (consecutive bytes of one direction together).
  std::vector<Troca> trocas() const;
  // The trace as lines "> ..." / "< ..." with bytes outside 32..126 as <hh>.
  std::string traco() const;
  // Each frame the codec decoded: "name(arguments)=result" (the result, or what a fault did).
  std::vector<std::string> diario() const;
  void limpa_registros();  // trace and journal
  int quadros() const;     // frames decoded since switched on

  // True when the printer waits only for the host or for the faked clock (nothing to send now, nothing of the
  // host's unread); false when it is still working after prazo_ms of real time. It returns as soon as the printer
  // is idle: the default time only ends the wait on a printer that never is.
  bool ocioso(int prazo_ms = 60000);

  // One control line (the standalone program's protocol; see programa.cpp): the answer, "ok" or "erro ..." or
  // lines ended by ".".
  std::string controle(const std::string &linha);

 private:
  std::unique_ptr<Motor> motor_;
};

// The time scales of the printer: the wall clock (faked in tests) and the real monotonic clock, in ms.
int64_t agora_fiscal_ms();
int64_t agora_real_ms();

// Bytes as the trace shows them: printable as they are, others (and "<") as <hh>.
std::string legivel(const std::string &bytes);

}  // namespace simecf

#endif
