// The KQV answer frame received byte by byte.
#include "receptor.h"

namespace kqv {

void Receptor::inicia() {
  estado_ = 0;
  n_ = 0;
  terceiro_ = 0;
  inicio_linha_ = 0;
  buf_[0] = '\0';
}

void Receptor::guarda(uint8_t byte) {
  buf_[n_++] = static_cast<char>(byte);
  buf_[n_] = '\0';
}

int Receptor::recebe(uint8_t byte) {
  // Room for this byte, the closing "}" and the terminator.
  if (byte != '}' && estado_ != 0 && !(linhas_ != nullptr && estado_ >= 4) && n_ + 3 > kCapacidade) {
    inicia();
    return 46;
  }
  switch (estado_) {
    case 0:
      if (byte == '{') {
        guarda(byte);
        estado_ = 1;
      }
      return CONTINUA;
    case 1:
      guarda(byte);
      if (byte == ';') {
        inicio_linha_ = n_ + 1;
        estado_ = 2;
      }
      return CONTINUA;
    case 2:
      guarda(byte);
      if (byte == ';') estado_ = 3;
      return CONTINUA;
    case 3:
      if (byte == ';') {
        terceiro_ = n_;
        estado_ = 4;
      }
      guarda(byte);
      return CONTINUA;
    case 4:
      if (linhas_ != nullptr) {
        estado_ = 5;
        return CONTINUA;
      }
      guarda(byte);
      return byte == '}' ? COMPLETA : CONTINUA;
    default:
      if (byte == '}') return 0;
      // What was stored since the line start goes to the writer, and the next text is stored there again.
      if (inicio_linha_ > n_) inicio_linha_ = n_;
      buf_[n_] = '\0';
      const int r = linhas_(buf_ + inicio_linha_);
      n_ = inicio_linha_;
      buf_[n_] = '\0';
      if (r != 0) {
        inicia();
        return 45;
      }
      return RENOVA;
  }
}

}  // namespace kqv
