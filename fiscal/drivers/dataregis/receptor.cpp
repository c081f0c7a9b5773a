// The Dataregis answer receiver's states.
#include "receptor.h"

#include "pvfpdataregis.h"

namespace dataregis {

namespace {
// The bytes recebe compares against: the four lead bytes that can open an answer (EOT, ACK, BS and
// the frame start), the line end, and the mark that flags the last frame.
constexpr uint8_t kEot = 0x04, kAck = 0x06, kBs = 0x08, kInicio = 0xFE, kCr = 0x0D, kFim = 0x1A;
// Bit positions in flags_: which lead byte arrived, plus whether the frame ended with the
// last-frame mark.
enum : int { BIT_FEITO = 0, BIT_EXCECAO = 1, BIT_QUADRO = 2, BIT_ULTIMO = 3 };
}  // namespace

Receptor::Receptor(char *buffer, int capacidade) : buf_(buffer), capacidade_(capacidade) {
  if (buf_ != nullptr && capacidade_ > 0) buf_[0] = '\0';
}

void Receptor::esvazia() {
  escrito_ = 0;
  inicio_quadro_ = 0;
  if (buf_ != nullptr && capacidade_ > 0) buf_[0] = '\0';
}

void Receptor::reinicia_quadro() {
  estado_ = 0;
  flags_ = 0;
  soma_ = 0;
  comprimento_ = 0;
  tomados_ = 0;
}

Receptor::Evento Receptor::falha_com(int codigo) {
  falha_ = codigo;
  esvazia();
  reinicia_quadro();
  return FALHA;
}

// A frame runs FE, one byte dropped unsummed, one byte summed, length, data, check, optional 1A,
// CR; e.g. summed byte 0x69, length 02, data 41 42 sum to 0xEE, so the check byte must be EE.
Receptor::Evento Receptor::recebe(uint8_t b) {
  switch (estado_) {
    case 0:
      // A BS sets no bit, so state 1 then expects only a CR and returns CONTINUA.
      if (b == kEot) DREGLOCAL_seta_bit(&flags_, BIT_FEITO);
      else if (b == kAck) DREGLOCAL_seta_bit(&flags_, BIT_EXCECAO);
      else if (b == kInicio) DREGLOCAL_seta_bit(&flags_, BIT_QUADRO);
      else if (b != kBs) return CONTINUA;
      estado_ = 1;
      return CONTINUA;
    case 1:
      if (DREGLOCAL_testa_bit(&flags_, BIT_QUADRO)) {
        DREGLOCAL_reseta_bit(&flags_, BIT_QUADRO);
        // Frames of one answer are appended, so this marks where the current frame's data begin
        // after the earlier ones.
        inicio_quadro_ = escrito_;
        estado_ = 2;
        return CONTINUA;
      }
      if (b != kCr) return falha_com(41);
      if (DREGLOCAL_testa_bit(&flags_, BIT_FEITO)) {
        // FEITO and EXCECAO carry no data, so whatever frames were gathered are discarded.
        esvazia();
        reinicia_quadro();
        return FEITO;
      }
      if (DREGLOCAL_testa_bit(&flags_, BIT_EXCECAO)) {
        esvazia();
        reinicia_quadro();
        return EXCECAO;
      }
      // BS followed by CR: the frame state is cleared but the buffered data stay.
      reinicia_quadro();
      return CONTINUA;
    case 2:
      soma_ += b;
      estado_ = 3;
      return CONTINUA;
    case 3:
      // The frames of one answer together, and the terminating zero, must stay within the buffer.
      if (b > capacidade_ - 1 - escrito_) return falha_com(46);
      // Example: capacidade_ 10 and escrito_ 6 leave room for 3 data bytes, so a length of 4 would
      // have failed with 46.
      comprimento_ = b;
      soma_ += b;
      tomados_ = 0;
      estado_ = 4;
      return CONTINUA;
    case 4:
      if (tomados_ < comprimento_) {
        soma_ += b;
        buf_[escrito_++] = static_cast<char>(b);
        ++tomados_;
        return CONTINUA;
      }
      // The check byte is compared with the low eight bits of the running sum.
      if ((soma_ & 0xFF) != b) return falha_com(36);
      estado_ = 5;
      return CONTINUA;
    default:
      if (b == kFim) {
        DREGLOCAL_seta_bit(&flags_, BIT_ULTIMO);
        return CONTINUA;
      }
      if (b != kCr) return falha_com(41);
      // Room for this zero was reserved by the length check in state 3.
      buf_[escrito_] = '\0';
      {
        // reinicia_quadro clears flags_, so the last-frame bit is read before it.
        const bool ultimo = DREGLOCAL_testa_bit(&flags_, BIT_ULTIMO) != 0;
        reinicia_quadro();
        return ultimo ? ULTIMO : QUADRO;
      }
  }
}

}  // namespace dataregis
