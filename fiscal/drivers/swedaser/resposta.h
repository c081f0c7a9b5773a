// The Sweda answer frame as it arrives and what it means: the receiver that takes it byte by byte (".", the
// indicator, the text, "}"), and the classification of a received text into the driver's result codes with the
// printer's 42 error texts. Plain code over bytes, without the port or the log.
#ifndef SWEDASER_RESPOSTA_H
#define SWEDASER_RESPOSTA_H

#include <cstdint>

namespace swedaser {

class Receptor {
 public:
  static constexpr int kCapacidade = 644;
  enum Passo {
    CONTINUA,     // taken (or dropped as noise)
    COMPLETA,     // the frame is whole: "." and the text, NUL-ended, in the buffer
    PRAZO_CURTO,  // the third byte of a frame came: the rest must follow within 4 s
    EXCESSO       // the buffer was full: everything received dropped
  };
  // buffer holds kCapacidade bytes.
  explicit Receptor(char *buffer) : buf_(buffer) { inicia(); }
  void inicia();                 // buffer zeroed, nothing received
  void descarta() { n_ = 0; }    // what was received dropped (after a line error)
  Passo recebe(uint8_t byte);
  int tamanho() const { return n_; }
  // The text after "." once complete (indicator first).
  const char *texto() const { return buf_ + 1; }

 private:
  char *buf_;
  int n_ = 0;
};

// What the classification of an answer text asks of the link.
struct Classe {
  enum Linha : uint8_t {
    NENHUMA,
    ESTADO_11,      // "(AUT=%c;SLIP=%c;Stat=%c)=>11."
    ESTADO,         // "AUT=%c;SLIP=%c;Stat=%c."
    ESTADO_DUPLO,   // the same twice
    DIGITO,         // "esperava digito, veio 0x%x."
    INDICADOR       // "indicador irreconhecivel:0x%x."
  };
  int codigo = 0;
  bool aceita = false;   // the text goes to ECFIF_retornado
  bool erro = false;     // an error text: looked up in the table (codigo holds its result)
  Linha linha = NENHUMA;
};

// The classification of an answer text (indicator at t[0]).
Classe classifica(const char *t);
// The result of an error text (the 16 characters from t[5] on): the table's code, or -1 when none is equal.
int codigo_do_erro(const char *t);
// The 16 characters of an error text from t[5] on (fewer when t ends first), NUL-ended into 17 bytes.
void texto_do_erro(char *saida, const char *t);
// Each error text with its code, for the simulator's answers and the tests: row n (0 to 41), null beyond.
const char *erro_da_linha(int n, int *codigo);

}  // namespace swedaser

#endif
