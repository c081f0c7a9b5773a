// The Mecaf answer receiver's frame rules.
#include "receptor.h"

namespace mecaf {

namespace {
// Framing bytes: STX opens an answer frame and ETX closes it.
constexpr uint8_t kStx = 0x02, kEtx = 0x03;
}

int hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Any other character reads as 0, so byte_hexa("G5") gives 5.
  return 0;
}

int byte_hexa(const char *t) { return hexa(t[0]) * 16 + hexa(t[1]); }

bool Receptor::descarta() {
  const bool havia = !quadro_.empty();
  quadro_.clear();
  return havia;
}

Receptor::Evento Receptor::recebe(uint8_t b) {
  Evento ev = CONTINUA;
  if (b == kStx) {
    quadro_.clear();
    ev = RECOMECO;
  }
  // Reaching 510 bytes without ETX drops the frame and this byte; every later byte is then dropped
  // until an STX starts a frame again.
  if (quadro_.size() >= kMaximo) {
    quadro_.clear();
    return ev;
  }
  quadro_ += static_cast<char>(b);
  if (static_cast<uint8_t>(quadro_[0]) != kStx) {
    quadro_.clear();
    return ev;
  }
  if (b != kEtx) return ev;
  // Outside the status command, an 'S' frame of 12+ bytes whose pair at offsets 10–11 has bit 7
  // set (e.g. "8A") is dropped as busy.
  if (!status_ && quadro_.size() >= 12 && quadro_[1] == 'S' && (byte_hexa(quadro_.data() + 10) & 0x80) != 0) {
    quadro_.clear();
    return OCUPADO;
  }
  return COMPLETO;
}

}  // namespace mecaf
