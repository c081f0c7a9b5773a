// The Bematech frames both ways.
#include "bematech_quadro.h"

namespace simecf {
namespace bematech {

// Collects one byte per call into buf_ and returns nada until a whole frame has arrived. A frame
// is STX, a two-byte count, and then that many bytes. When the frame is complete, this fills *c
// and returns quadro, or returns invalido if the frame is damaged.
Leitura Decodificador::recebe(uint8_t byte, Comando *c) {
  // With nothing held yet, only an STX starts a frame, so noise between frames is dropped without
  // any answer.
  if (buf_.empty()) {
    if (byte == STX) buf_ += static_cast<char>(byte);
    return Leitura::nada;
  }
  buf_ += static_cast<char>(byte);
  if (buf_.size() == 3) {
    // The count is little-endian and covers the introducer, the command, the arguments and the two
    // sum bytes. For example, 0x05 0x00 gives 5.
    corpo_ = static_cast<uint8_t>(buf_[1]) | static_cast<uint8_t>(buf_[2]) << 8;
    // Four is the smallest body: the introducer, the command and the two sum bytes. The buffer is
    // emptied so that the next STX starts over.
    if (corpo_ < 4 || corpo_ > kMaxCorpo) {
      buf_.clear();
      return Leitura::invalido;
    }
    return Leitura::nada;
  }
  // The frame is complete at 3 header bytes plus the count: a count of 5 ends at 8 bytes.
  if (buf_.size() < static_cast<size_t>(corpo_) + 3) return Leitura::nada;
  const std::string q = buf_;
  // The buffer is cleared before the checks, so a damaged frame leaves the decoder ready for the
  // next STX.
  buf_.clear();
  const uint8_t introdutor = static_cast<uint8_t>(q[3]);
  unsigned soma = 0;
  // The sum runs from the introducer at index 3 up to the byte before the two sum bytes.
  for (size_t i = 3; i + 2 < q.size(); ++i) soma += static_cast<uint8_t>(q[i]);
  const unsigned recebida = static_cast<uint8_t>(q[q.size() - 2]) | static_cast<uint8_t>(q[q.size() - 1]) << 8;
  if ((introdutor != ESC && introdutor != FS) || (soma & 0xFFFF) != recebida) return Leitura::invalido;
  c->bruto = q;
  c->estendido = introdutor == FS;
  const size_t fim = q.size() - 2;
  size_t p = 4;
  c->codigo = static_cast<uint8_t>(q[p++]);
  // A 62 followed by another body byte becomes 6200 plus that byte, so 62 then 48 gives 6248. A 62
  // that is the last body byte stays 62.
  if (c->codigo == 62 && p < fim) c->codigo = 6200 + static_cast<uint8_t>(q[p++]);
  c->argumentos = q.substr(p, fim - p);
  return Leitura::quadro;
}

// Builds the frame that recebe accepts. For example, 6248 with no arguments and not extended gives
// the body 1B 3E 30, the count 05 00 and the sum 0x89 0x00.
std::string quadro(int codigo, const std::string &argumentos, bool estendido) {
  std::string corpo(1, static_cast<char>(estendido ? FS : ESC));
  if (codigo >= 6200) {
    corpo += static_cast<char>(62);
    corpo += static_cast<char>(codigo - 6200);
  } else {
    corpo += static_cast<char>(codigo);
  }
  corpo += argumentos;
  unsigned soma = 0;
  for (unsigned char b : corpo) soma += b;
  // The count adds the two sum bytes that follow the body.
  const size_t n = corpo.size() + 2;
  std::string q(1, static_cast<char>(STX));
  q += static_cast<char>(n & 0xFF);
  q += static_cast<char>(n >> 8 & 0xFF);
  q += corpo;
  q += static_cast<char>(soma & 0xFF);
  q += static_cast<char>(soma >> 8 & 0xFF);
  return q;
}

namespace {

// ST1 and ST2, then, only when estendido is set, the extended status with its low byte first.
std::string bytes_de_status(const Status &s, bool estendido) {
  std::string r;
  r += static_cast<char>(s.st1);
  r += static_cast<char>(s.st2);
  if (estendido) {
    r += static_cast<char>(s.estendido & 0xFF);
    r += static_cast<char>(s.estendido >> 8);
  }
  return r;
}

}  // namespace

std::string resposta(const Status &s, const std::string &dados, bool status_no_fim, bool estendido) {
  std::string r(1, static_cast<char>(ACK));
  if (status_no_fim) return r + dados + bytes_de_status(s, estendido);
  return r + bytes_de_status(s, estendido) + dados;
}

std::string despejo(const Status &s, const std::string &texto) {
  return std::string(1, static_cast<char>(ACK)) + bytes_de_status(s, false) + texto + static_cast<char>(ETX);
}

// Fills from the last byte backwards with two decimal digits per byte, tens in the high nibble.
// For 1234 with n=3, the bytes are 00 12 34. Digits beyond 2n are dropped.
std::string bcd(uint64_t valor, int n) {
  std::string r(static_cast<size_t>(n), '\0');
  for (int i = n - 1; i >= 0; --i) {
    const unsigned baixo = static_cast<unsigned>(valor % 10);
    valor /= 10;
    const unsigned alto = static_cast<unsigned>(valor % 10);
    valor /= 10;
    r[static_cast<size_t>(i)] = static_cast<char>(alto << 4 | baixo);
  }
  return r;
}

std::string campo(const std::string &texto, size_t n) {
  std::string r = texto.substr(0, n);
  r.resize(n, ' ');
  return r;
}

// Never sets *ok to true, so the caller must start it true. A range past the text's end, or a
// non-digit, gives 0.
uint64_t numero(const std::string &texto, size_t inicio, size_t n, bool *ok) {
  uint64_t v = 0;
  if (inicio + n > texto.size()) {
    *ok = false;
    return 0;
  }
  for (size_t i = inicio; i < inicio + n; ++i) {
    const char c = texto[i];
    if (c < '0' || c > '9') {
      *ok = false;
      return 0;
    }
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return v;
}

}  // namespace bematech
}  // namespace simecf
