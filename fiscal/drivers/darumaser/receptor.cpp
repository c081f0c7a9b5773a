// The Daruma answer receiver's states.
#include "receptor.h"

namespace darumaser {

namespace {
constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kFimLinhas = 0xFF;
constexpr uint8_t kMarcaBloco = 0xC9;
constexpr int kFalhaBcc = 41;
constexpr int kFalhaExcesso = 46;
}  // namespace

// XOR of the first n bytes (0 when n is 0 or less); for example, 0x3A and 0x41 give 0x7B.
uint8_t calcula_bcc(const char *bytes, int n) {
  uint8_t x = 0;
  for (int i = 0; i < n; ++i) x ^= static_cast<uint8_t>(bytes[i]);
  return x;
}

Receptor::Receptor(char *buffer, uint8_t inicio, int tipo_bloco)
    : buf_(buffer), inicio_(inicio), tipo_bloco_(tipo_bloco) {
  buf_[0] = '\0';
}

// A wrong header byte keeps the expected and received bytes for esperado()/recebido(), empties the
// buffer and returns 41 without advancing the state; a right one is stored and moves on.
int Receptor::cabecalho(uint8_t b, uint8_t esperado, Estado seguinte) {
  if (b != esperado) {
    esperado_ = esperado;
    recebido_ = b;
    n_ = 0;
    buf_[0] = '\0';
    return kFalhaBcc;
  }
  poe(b);
  estado_ = seguinte;
  return CONTINUA;
}

int Receptor::recebe(uint8_t b) {
  switch (estado_) {
    case ESPERA:
      if (b != ':') return RUIDO;
      poe(b);
      // A block transfer's ':' is followed by six header bytes, each checked in CAB1 to CAB6.
      if (tipo_bloco_ != 0) {
        estado_ = CAB1;
        return INICIO_BLOCOS;
      }
      texto_ = n_;
      estado_ = CORPO;
      return CONTINUA;
    case CORPO:
      // Commands that begin with 0x1B get no check byte, so the carriage return closes the answer
      // at once.
      if (b == kCR && inicio_ == 0x1B) {
        // Counted, not stored: the text ends there.
        buf_[n_++] = '\0';
        cabeca_ = n_;
        return COMPLETA;
      }
      if (b == kCR) {
        poe(b);
        texto_ = n_;
        estado_ = BCC;
        return CONTINUA;
      }
      // Room for this byte, the carriage return, the check byte and a terminating zero.
      if (n_ + 4 > kCapacidade) return kFalhaExcesso;
      poe(b);
      texto_ = n_;
      return CONTINUA;
    case BCC:
      poe(b);
      // The check covers every stored byte before it, the ':' and the carriage return included.
      if (calcula_bcc(buf_, n_ - 1) != b) {
        n_ = 0;
        buf_[0] = '\0';
        return kFalhaBcc;
      }
      // The terminator is written but not counted; CORPO's four-byte reserve guarantees its room.
      buf_[n_] = '\0';
      cabeca_ = n_;
      return CONFERIDA;
    case LINHAS:
      if (b == kFimLinhas) {
        buf_[n_] = '\0';
        return COMPLETA;
      }
      // A line longer than the room after the answer's header ends the answer; nothing goes past the buffer.
      if (n_ + 2 > kCapacidade) return kFalhaExcesso;
      poe(b);
      if (b == kLF) {
        buf_[n_] = '\0';
        return LINHA;
      }
      return RENOVA;
    case CAB1: return cabecalho(b, kMarcaBloco, CAB2);
    // Digits of tipo_bloco, most significant first: 123 expects '1', '2', '3'.
    case CAB2: return cabecalho(b, static_cast<uint8_t>('0' + tipo_bloco_ / 100 % 10), CAB3);
    case CAB3: return cabecalho(b, static_cast<uint8_t>('0' + tipo_bloco_ / 10 % 10), CAB4);
    case CAB4: return cabecalho(b, static_cast<uint8_t>('0' + tipo_bloco_ % 10), CAB5);
    case CAB5: return cabecalho(b, kCR, CAB6);
    case CAB6: return cabecalho(b, kMarcaBloco, DADOS);
    case DADOS:
      if (n_ >= kCapacidade) return kFalhaExcesso;
      poe(b);
      // On the first block the XOR also spans the header, since n_ is reset only by novo_bloco().
      if (n_ >= 3 && static_cast<uint8_t>(buf_[n_ - 2]) == kCR && calcula_bcc(buf_, n_ - 1) == b) return FIM_POSSIVEL;
      return CONTINUA;
  }
  return CONTINUA;
}

}  // namespace darumaser
