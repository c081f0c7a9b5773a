// The Dataregis frames of the simulated printer.
#include "quadro_dataregis.h"

namespace simdataregis {

// Bytes collect from a 0xFE until 5 + N are in (N being the fourth byte); the frame then goes to
// quadro_ even when its check byte fails.
Decodificador::Resultado Decodificador::recebe(uint8_t b) {
  if (buf_.empty() && b != 0xFE) return NADA;
  buf_ += static_cast<char>(b);
  // A second byte other than 0x00 drops the start.
  if (buf_.size() == 2 && b != 0x00) {
    buf_.clear();
    return INVALIDO;
  }
  if (buf_.size() < 4) return NADA;
  const size_t n = static_cast<uint8_t>(buf_[3]);
  if (buf_.size() < 5 + n) return NADA;
  unsigned soma = 0;
  // E.g. letter 0x41, N 1 and argument 0x10 give the check byte 0x52.
  for (size_t i = 2; i < 4 + n; ++i) soma += static_cast<uint8_t>(buf_[i]);
  const bool certo = static_cast<uint8_t>(buf_.back()) == (soma & 0xFF);
  quadro_ = buf_;
  buf_.clear();
  return certo ? QUADRO : INVALIDO;
}

std::string quadro_de_dados(char letra, const std::string &dados, bool ultimo) {
  std::string q;
  q += static_cast<char>(0xFE);
  q += '\0';
  q += letra;
  q += static_cast<char>(dados.size() & 0xFF);
  q += dados;
  // The same sum the decoder checks.
  unsigned soma = static_cast<uint8_t>(letra) + static_cast<unsigned>(dados.size() & 0xFF);
  for (char c : dados) soma += static_cast<uint8_t>(c);
  q += static_cast<char>(soma & 0xFF);
  if (ultimo) q += '\x1A';
  q += '\r';
  return q;
}

}  // namespace simdataregis
