// The receiver of the KQV printer's answer frame, byte by byte: "{", sequence, code, data, length, "}", with the
// line mode of the readings to a file. Plain code over the caller's buffer, fuzzed on its own.
#ifndef KQV_RECEPTOR_H
#define KQV_RECEPTOR_H

#include <cstdint>

namespace kqv {

// Line mode's writer: one zero-ended text; 0 when it was taken.
using GravaLinha = int (*)(const char *linha);

class Receptor {
 public:
  static constexpr int kCapacidade = 4027;  // the answer buffer
  enum : int {
    CONTINUA = -1,  // the answer goes on
    RENOVA = -2,    // the answer goes on and the time limit starts again (line mode)
    COMPLETA = -3   // the closing "}" was stored: the length field and the code are to be checked
  };

  // buffer holds kCapacidade bytes; with linhas, line mode: the answers' texts go to it and are not kept.
  Receptor(char *buffer, GravaLinha linhas) : buf_(buffer), linhas_(linhas) { inicia(); }
  // An empty answer, waiting for its "{".
  void inicia();
  // CONTINUA, RENOVA, COMPLETA; in line mode 0 at the "}"; 45 when the writer refused a line and 46 when the
  // answer does not fit (both with the buffer emptied).
  int recebe(uint8_t byte);
  int tamanho() const { return n_; }
  int terceiro_separador() const { return terceiro_; }

 private:
  void guarda(uint8_t byte);

  char *buf_;
  GravaLinha linhas_;
  int estado_ = 0;
  int n_ = 0;
  int terceiro_ = 0;
  int inicio_linha_ = 0;
};

}  // namespace kqv

#endif
