// The Daruma answer as it arrives, byte by byte: ':' and the body up to the carriage return, the check byte
// (unless the command began with 0x1B), report lines after the answer up to 0xFF, or a block transfer's header and
// blocks. Pure code: the link (ligacao.cpp) owns the port, the clock, the files and the acknowledgements, and acts
// on what recebe() reports. Fuzzed on its own.
#ifndef DARUMASER_RECEPTOR_H
#define DARUMASER_RECEPTOR_H

#include <cstdint>

namespace darumaser {

class Receptor {
 public:
  static constexpr int kCapacidade = 5120;

  // What a byte brought about (link failure codes are positive).
  enum Evento : int {
    CONTINUA = 0,       // taken, nothing to do
    RENOVA = -1,        // taken; the answer's deadline starts again (now + 30 s)
    INICIO_BLOCOS = -2, // the ':' of a block transfer (deadline now + 45 s)
    CONFERIDA = -3,     // the check byte was good: the answer is whole (see apos_conferida)
    COMPLETA = -4,      // the answer is done
    LINHA = -5,         // a report line is stored (linha()); then volta_linha()
    FIM_POSSIVEL = -6,  // the last two bytes may close the block: the link looks for one more byte
    RUIDO = -7,         // a byte before the ':' (dropped)
  };

  // buffer holds kCapacidade bytes; inicio the command's start byte; tipo_bloco the three digits a block
  // transfer's header must carry (0: none).
  Receptor(char *buffer, uint8_t inicio, int tipo_bloco);

  int recebe(uint8_t byte);

  // After CONFERIDA: the report lines that follow are to be read (else the answer is done).
  void espera_linhas() { estado_ = LINHAS; }
  // After LINHA: the next line overwrites this one.
  void volta_linha() { n_ = cabeca_; }
  // After FIM_POSSIVEL without a further byte: the block is over; the next starts at the buffer's start.
  void novo_bloco() {
    n_ = 0;
    primeiro_bloco_ = false;
  }

  int tamanho() const { return n_; }
  int tamanho_cabeca() const { return cabeca_; }
  const char *linha() const { return buf_ + cabeca_; }
  int tamanho_linha() const { return n_ - cabeca_; }
  bool primeiro_bloco() const { return primeiro_bloco_; }
  // The expected and the received byte of a wrong block header.
  int esperado() const { return esperado_; }
  int recebido() const { return recebido_; }
  // Bytes of the answer as the log text shows them: ':' through the carriage return.
  int tamanho_texto() const { return texto_; }

 private:
  enum Estado { ESPERA, CORPO, BCC, LINHAS, CAB1, CAB2, CAB3, CAB4, CAB5, CAB6, DADOS };
  void poe(uint8_t b) { buf_[n_++] = static_cast<char>(b); }
  int cabecalho(uint8_t b, uint8_t esperado, Estado seguinte);

  char *buf_;
  uint8_t inicio_;
  int tipo_bloco_;
  Estado estado_ = ESPERA;
  int n_ = 0;
  int cabeca_ = 0;
  int texto_ = 0;
  int esperado_ = 0, recebido_ = 0;
  bool primeiro_bloco_ = true;
};

uint8_t calcula_bcc(const char *bytes, int n);

}  // namespace darumaser

#endif
