// The Dataregis answer receiver: the bytes of the printer's answers taken one by one through its states, the data
// of consecutive frames appended in the answer buffer with their check bytes. Plain code over a buffer, so that
// it can be fed any bytes; the link around it owns the port, the clock, the files and the status request.
#ifndef DATAREGIS_RECEPTOR_H
#define DATAREGIS_RECEPTOR_H

#include <cstdint>

namespace dataregis {

class Receptor {
 public:
  enum Evento {
    CONTINUA,  // the byte was taken; go on
    FEITO,     // 04 0D: carried out, no data
    EXCECAO,   // 06 0D: the printer's status must be read
    QUADRO,    // a data frame ended with 0D: more follow
    ULTIMO,    // a data frame ended with 1A 0D: the answer is complete
    FALHA      // a damaged answer (falha(): 36, 41 or 46); the answer is emptied
  };

  // The answer goes into buffer, of capacidade bytes (data and their terminating zero).
  Receptor(char *buffer, int capacidade);
  Evento recebe(uint8_t byte);
  int falha() const { return falha_; }
  // Data bytes in the buffer, and where the last frame's data began.
  int tamanho() const { return escrito_; }
  int inicio_do_quadro() const { return inicio_quadro_; }
  // The answer emptied (write position back at the start).
  void esvazia();
  // A frame begun again: state, flags, sum, length and count cleared; data already appended stay.
  void reinicia_quadro();

 private:
  Evento falha_com(int codigo);

  char *buf_;
  int capacidade_;
  int escrito_ = 0;
  int inicio_quadro_ = 0;
  int estado_ = 0;
  uint8_t flags_ = 0;  // bits of the answer's first byte: feito, excecao, quadro, ultimo
  unsigned soma_ = 0;
  int comprimento_ = 0;
  int tomados_ = 0;
  int falha_ = 0;
};

}  // namespace dataregis

#endif
