// The Epson frames of the simulated printer.
#include "epson_quadro.h"

#include <cstdio>

namespace simecf {
namespace epson {

// Reads the first field's two bytes as a big-endian number: bytes 0x0A then 0x05 give 0x0A05,
// which is 2565.
int Comando::codigo() const {
  if (campos.empty() || campos[0].size() != 2) return -1;
  return (static_cast<uint8_t>(campos[0][0]) << 8) | static_cast<uint8_t>(campos[0][1]);
}

// Works the same way on the second field. It gives -1 when there are fewer than two fields or when
// the second field is not exactly two bytes.
int Comando::extensao() const {
  if (campos.size() < 2 || campos[1].size() != 2) return -1;
  return (static_cast<uint8_t>(campos[1][0]) << 8) | static_cast<uint8_t>(campos[1][1]);
}

bool precisa_escape(uint8_t byte) { return byte == STX || byte == ETX || (byte >= 0x1A && byte <= 0x1F); }

// The sum wraps at 65536 on every step, so it always fits in four hex digits. For example, STX
// (0x02), 0x81 and ETX (0x03) add up to 0x86, which is written as "0086".
std::string digitos(const std::string &bytes) {
  unsigned soma = 0;
  for (unsigned char b : bytes) soma = (soma + b) & 0xFFFF;
  char t[8];
  std::snprintf(t, sizeof t, "%04X", soma);
  return t;
}

// The sequence byte is written as it is, with no escape. The check digits are computed over the
// escaped bytes from STX through ETX, which is the same span that recebe() checks.
std::string quadro(uint8_t sequencia, const std::vector<std::string> &campos) {
  std::string q;
  q += static_cast<char>(STX);
  q += static_cast<char>(sequencia);
  for (size_t i = 0; i < campos.size(); ++i) {
    if (i > 0) q += static_cast<char>(FS);
    for (unsigned char b : campos[i]) {
      if (precisa_escape(b)) q += static_cast<char>(ESC);
      q += static_cast<char>(b);
    }
  }
  q += static_cast<char>(ETX);
  return q + digitos(q);
}

void Decodificador::descarta() {
  estado_ = 0;
  buf_.clear();
  campo_.clear();
  campos_.clear();
}

// Returns quadro only once the fourth check digit has arrived and the sum matches. In that case c
// must point to a Comando.
Leitura Decodificador::recebe(uint8_t byte, Comando *c) {
  if (estado_ == 0) {
    if (byte != STX) return Leitura::nada;
    // A new STX throws away any partial frame left over, including one that was in the middle of
    // its fields.
    descarta();
    buf_ += static_cast<char>(byte);
    escapado_ = false;
    estado_ = 1;
    return Leitura::nada;
  }
  // Every byte after the STX goes into buf_ raw, ESC bytes included. ESC bytes therefore count
  // toward kMaxQuadro and are part of the sum, just as quadro() sums them.
  buf_ += static_cast<char>(byte);
  if (buf_.size() > kMaxQuadro) {
    descarta();
    return Leitura::invalido;
  }
  // The sequence byte is taken without unescaping, even when it is STX, ETX or ESC.
  if (estado_ == 1) {
    estado_ = 2;
    return Leitura::nada;
  }
  if (estado_ == 2) {
    // A byte behind an ESC is kept literally, even when it is FS or ETX.
    if (escapado_) {
      escapado_ = false;
      campo_ += static_cast<char>(byte);
    } else if (byte == ESC) {
      escapado_ = true;
    } else if (byte == FS) {
      campos_.push_back(campo_);
      campo_.clear();
    } else if (byte == ETX) {
      // Even a frame with nothing between the sequence byte and ETX gives one field, an empty one.
      campos_.push_back(campo_);
      campo_.clear();
      digitos_ = 0;
      estado_ = 3;
    } else {
      campo_ += static_cast<char>(byte);
    }
    return Leitura::nada;
  }
  // The check digits, upper-case hexadecimal.
  if (++digitos_ < 4) return Leitura::nada;
  // buf_ now ends with the four digits, so the bytes before them are STX through ETX.
  const std::string esperado = digitos(buf_.substr(0, buf_.size() - 4));
  // The comparison is exact, so digits sent in lower case fail the check.
  const bool bom = buf_.compare(buf_.size() - 4, 4, esperado) == 0;
  if (!bom) {
    descarta();
    return Leitura::invalido;
  }
  c->bruto = buf_;
  c->sequencia = static_cast<uint8_t>(buf_[1]);
  c->campos = campos_;
  // The reset comes after the copy, so the next STX starts from empty buffers.
  descarta();
  return Leitura::quadro;
}

}  // namespace epson
}  // namespace simecf
