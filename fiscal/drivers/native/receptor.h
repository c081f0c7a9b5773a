// The native printer's answer frame taken byte by byte: ESC, status, the two sequence bytes echoed, '0' + M, M data
// bytes and the XOR check of the bytes from the status on; or ESC followed by '#', '%' or '&'. Plain code (fuzzed).
#ifndef NATIVO_RECEPTOR_H
#define NATIVO_RECEPTOR_H

#include <cstdint>

namespace nativo {

constexpr uint8_t kEsc = 0x1B;
constexpr int kMaxDados = 203;
constexpr int kMaxResposta = 6 + kMaxDados;

class Receptor {
 public:
  // What one byte did.
  enum Evento : int {
    NADA = 0,        // taken or dropped; go on
    TAMANHO = -1,    // the length character was accepted: the rest is due within a shorter time
    MUITOS = -2,     // the frame outgrew the buffer and was dropped
    QUADRO = -3,     // a whole frame with the sequence of the command sent
    // Failures, as the link's result codes.
    CHECAGEM = 31,   // wrong check byte, or ESC '#'
    ESCAPE_PCT = 38, // ESC '%'
    ESCAPE_AMP = 32, // ESC '&'
  };

  // The two sequence bytes the answer must echo.
  explicit Receptor(const uint8_t sequencia[2]) : seq_{sequencia[0], sequencia[1]} {}
  Evento recebe(uint8_t byte);
  void descarta() { n_ = 0; }
  int recebidos() const { return n_; }
  // The frame once QUADRO came.
  uint8_t status() const { return buf_[1]; }
  int tamanho_dados() const { return buf_[4] - '0'; }
  const uint8_t *dados() const { return buf_ + 5; }

 private:
  uint8_t seq_[2];
  uint8_t buf_[kMaxResposta];
  int n_ = 0;
};

}  // namespace nativo

#endif
