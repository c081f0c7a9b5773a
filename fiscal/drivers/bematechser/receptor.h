// The receiver of the Bematech printer's answer, byte by byte: ACK, the two status bytes, the extended status of the
// extended protocol, the data (after the status or before it), or a dump ended by ETX that goes to a file or line by
// line to a consumer. Plain code over the caller's buffer, fuzzed on its own.
#ifndef BEMATECHSER_RECEPTOR_H
#define BEMATECHSER_RECEPTOR_H

#include <cstdint>

namespace bmtc {

// Where a dump goes: its lines (zero-ended, line feed included; a text beginning with ETX marks the end), or its
// bytes appended to the capture file. Each answers 0 when it took them.
struct Captura {
  int (*linha)(char *texto);                       // set while the dump goes to the download callbacks
  int (*grava)(const uint8_t *bytes, int n);       // 0, 44 file not opened, 45 short write
};

class Receptor {
 public:
  enum : int {
    CONTINUA = -1,   // the answer goes on
    PRAZO_30 = -2,   // the answer goes on, 30 more seconds for it
    PRAZO_7 = -3,    // the data of a data-first answer is arriving: 7 more seconds
    COMPLETA = -4    // complete: armazenados() bytes in the buffer, in the order they came
  };

  // capacidade bytes at buffer; esperado: data length + 3, + 2 in the extended protocol; perfil: the profile bits
  // of pvfpbematechser.h.
  Receptor(uint8_t *buffer, int capacidade, int esperado, int perfil, bool estendido, const Captura &captura)
      : buf_(buffer), cap_(capacidade), esperado_(esperado), perfil_(perfil), estendido_(estendido), captura_(captura) {}

  // Counting starts again (noise, a line error): nothing stored.
  void reinicia() { n_ = t_ = 0; }
  // CONTINUA, PRAZO_30, PRAZO_7, COMPLETA, or a failure: 36 NAK, 44/45 capture, 46 a dump line longer than the buffer.
  int recebe(uint8_t byte);

  int armazenados() const { return n_; }
  int recebidos() const { return t_; }
  uint16_t status_execucao() const { return status_; }

 private:
  bool perfil(int bit) const { return (perfil_ & bit) != 0; }
  int captura(uint8_t byte);
  int completa();

  uint8_t *buf_;
  int cap_;
  int esperado_;
  int perfil_;
  bool estendido_;
  Captura captura_;
  int n_ = 0;
  int t_ = 0;
  uint16_t status_ = 0;
};

}  // namespace bmtc

#endif
