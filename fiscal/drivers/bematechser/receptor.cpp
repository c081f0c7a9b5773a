// The Bematech answer received byte by byte.
#include "receptor.h"

#include "pvfpbematechser.h"

namespace bmtc {

namespace {
constexpr uint8_t ETX = 0x03, ACK = 0x06, LF = 0x0A, NAK = 0x15;
constexpr int kNak = 36, kCapturaRecusada = 45, kLinhaLonga = 46;
}  // namespace

int Receptor::recebe(uint8_t byte) {
  const bool capturando = perfil(ECFBMTC_PERFIL_CAPTURA);
  // Outside a dump nothing goes past the expected length: a byte beyond it starts the counting again.
  if (!capturando && n_ > esperado_) {
    reinicia();
    return CONTINUA;
  }
  // Room for the byte and, in a dump handed over line by line, the zero that ends a line. A dump into its file
  // needs no more than the expected length: it is written out each time the count reaches it.
  const bool consumidor = capturando && captura_.linha != nullptr;
  if (n_ >= cap_ - (consumidor ? 1 : 0)) {
    reinicia();
    return capturando ? kLinhaLonga : CONTINUA;
  }
  buf_[n_++] = byte;
  ++t_;
  if (t_ == 1) {
    if (byte == ACK) return CONTINUA;
    if (byte == NAK) {
      buf_[0] = 0;
      return kNak;
    }
    reinicia();  // noise before the ACK
    return CONTINUA;
  }
  if (t_ == 2) return CONTINUA;
  if (t_ == 3) {
    if (estendido_) return CONTINUA;
    if (perfil(ECFBMTC_PERFIL_STATUS_NO_FIM)) return n_ >= esperado_ ? completa() : PRAZO_7;
    // ST2: a refused command sends nothing more.
    if ((byte & 0x01) != 0 || (!capturando && n_ >= esperado_)) return completa();
    return PRAZO_30;
  }
  if (capturando) return captura(byte);
  if (estendido_ && perfil(ECFBMTC_PERFIL_STATUS_NO_FIM)) return t_ >= esperado_ ? completa() : PRAZO_7;
  if (estendido_ && t_ == 4) {
    status_ = byte;
    --n_;
    return CONTINUA;
  }
  if (estendido_ && t_ == 5) {
    status_ = static_cast<uint16_t>(status_ | byte << 8);
    --n_;
    if ((buf_[2] & 0x01) != 0 || t_ >= esperado_) return completa();
    return PRAZO_30;
  }
  // The stored count holds no extended-status bytes: the data is complete at its own length.
  return n_ >= esperado_ - (estendido_ ? 2 : 0) ? completa() : CONTINUA;
}

int Receptor::completa() {
  if (estendido_ && perfil(ECFBMTC_PERFIL_STATUS_NO_FIM) && n_ >= 5) {
    status_ = static_cast<uint16_t>(buf_[n_ - 2] | buf_[n_ - 1] << 8);
    n_ -= 2;
  }
  return COMPLETA;
}

int Receptor::captura(uint8_t byte) {
  const bool consumidor = captura_.linha != nullptr;
  const bool arquivo = perfil(ECFBMTC_PERFIL_ARQ_MF) || perfil(ECFBMTC_PERFIL_ARQ_LX);
  if (byte == ETX) {
    if (!arquivo && !consumidor) return COMPLETA;
    if (n_ > 4) {
      if (consumidor) {
        buf_[n_ - 1] = 0;
        char fim[2] = {static_cast<char>(ETX), 0};
        if (captura_.linha(reinterpret_cast<char *>(buf_ + 3)) != 0 || captura_.linha(fim) != 0) return kCapturaRecusada;
      } else {
        const int r = captura_.grava(buf_ + 3, n_ - 4);
        if (r != 0) return r;
      }
    }
    n_ = 3;
    return COMPLETA;
  }
  // Each line or block handed over gives the dump another 30 seconds: a long one is not cut while it still flows.
  if (consumidor) {
    if (byte != LF) return CONTINUA;
    buf_[n_] = 0;
    if (captura_.linha(reinterpret_cast<char *>(buf_ + 3)) != 0) return kCapturaRecusada;
    n_ = 3;
    return PRAZO_30;
  }
  if (arquivo && n_ == esperado_) {
    const int r = captura_.grava(buf_ + 3, n_ - 3);
    if (r != 0) return r;
    n_ = 3;
    return PRAZO_30;
  }
  return CONTINUA;
}

}  // namespace bmtc
