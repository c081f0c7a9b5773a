// The answer frame's receiver.
#include "receptor.h"

namespace nativo {

Receptor::Evento Receptor::recebe(uint8_t byte) {
  // When the buffer is full, the next byte drops the whole frame. The buffer therefore never holds
  // more than kMaxResposta bytes.
  if (n_ >= kMaxResposta) {
    n_ = 0;
    return MUITOS;
  }
  buf_[n_++] = byte;
  if (n_ == 1) {
    if (byte != kEsc) n_ = 0;
    return NADA;
  }
  if (n_ == 2) {
    if (byte == '#') return CHECAGEM;
    if (byte == '%') return ESCAPE_PCT;
    if (byte == '&') return ESCAPE_AMP;
  }
  if (n_ <= 5) {
    // An ESC among the header bytes restarts the frame at that ESC.
    if (byte == kEsc) {
      buf_[0] = kEsc;
      n_ = 1;
      return NADA;
    }
    if (n_ == 5) {
      if (byte < '0' || byte > '0' + kMaxDados) {
        n_ = 0;
        return NADA;
      }
      return TAMANHO;
    }
    return NADA;
  }
  const int m = buf_[4] - '0';
  if (n_ < m + 6) return NADA;
  uint8_t x = 0;
  // The check covers indices 1 to 4+M. With M 0 that is status, both sequence bytes and the
  // length, checked against byte 5.
  for (int i = 1; i <= 4 + m; ++i) x = static_cast<uint8_t>(x ^ buf_[i]);
  if (buf_[n_ - 1] != x) return CHECAGEM;
  if (buf_[2] == seq_[0] && buf_[3] == seq_[1]) return QUADRO;
  // Another command's answer: dropped, and the one awaited may still come.
  n_ = 0;
  return NADA;
}

}  // namespace nativo
