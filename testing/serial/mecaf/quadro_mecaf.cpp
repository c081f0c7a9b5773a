// The Mecaf frames of the simulated printer.
#include "quadro_mecaf.h"

namespace simmecaf {

namespace {
constexpr char kStx = 0x02, kEsc = 0x1B, kEtx = 0x03;
constexpr size_t kMaximo = 512;
bool digito(char c) { return c >= '0' && c <= '9'; }
}  // namespace

Decodificador::Resultado Decodificador::recebe(uint8_t b) {
  // Arguments are raw bytes (a cheque's layout may hold an STX): only ETX ends a frame begun.
  if (buf_.empty() && b != kStx) return NADA;
  buf_ += static_cast<char>(b);
  if (buf_.size() > kMaximo) {
    buf_.clear();
    return INVALIDO;
  }
  if (b != kEtx) return NADA;
  const bool certo = buf_.size() >= 6 && buf_[1] == kEsc && buf_[2] == '$' && digito(buf_[3]) && digito(buf_[4]);
  quadro_ = buf_;
  buf_.clear();
  return certo ? QUADRO : INVALIDO;
}

std::string resposta(char tipo, const std::string &dados) {
  return std::string(1, kStx) + tipo + "0000" + dados + std::string(1, kEtx);
}

}  // namespace simmecaf
