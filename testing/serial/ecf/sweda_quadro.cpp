// The simulated Sweda printer's frame decoder and answer frames.
#include "sweda_quadro.h"

namespace simecf {
namespace sweda {

// Works byte by byte with buf_ as the only state: an empty buffer means no frame is open. A frame
// is ESC, '.', two command bytes, arguments and '}', and c is written only when Leitura::quadro is
// returned.
Leitura Decodificador::recebe(uint8_t byte, Comando *c) {
  if (byte == 0x1B) {
    buf_.assign(1, static_cast<char>(byte));
    return Leitura::nada;
  }
  if (buf_.empty()) return Leitura::nada;
  buf_ += static_cast<char>(byte);
  const size_t n = buf_.size();
  if (n == 2) {
    if (byte == '.') return Leitura::nada;
    buf_.clear();
    return Leitura::invalido;
  }
  // Position 3 takes a digit or '+', and position 4 must match it: "07" and "++" pass, while "+5"
  // or "7+" make the frame invalid.
  if (n == 3 || n == 4) {
    const bool digito = byte >= '0' && byte <= '9';
    const bool valido = n == 3 ? digito || byte == '+' : (buf_[2] == '+' ? byte == '+' : digito);
    if (!valido) {
      buf_.clear();
      return Leitura::invalido;
    }
    return Leitura::nada;
  }
  if (byte != '}') {
    // n - 4 counts the argument bytes so far. With 640 arguments, the '}' arrives at n = 645 and
    // is accepted, but a 641st argument byte is refused.
    if (n - 4 > kMaxArgumentos) {
      buf_.clear();
      return Leitura::invalido;
    }
    return Leitura::nada;
  }
  c->bruto = buf_;
  // "07" gives 0*10 + 7 = 7, and a '+' here means "++", since position 4 was checked above.
  c->numero = buf_[2] == '+' ? kMais : (buf_[2] - '0') * 10 + (buf_[3] - '0');
  // n - 5 leaves out ESC, '.', the two command bytes and '}'.
  c->argumentos = buf_.substr(4, n - 5);
  buf_.clear();
  return Leitura::quadro;
}

// resposta('+', "OK") gives ".+OK}".
std::string resposta(char indicador, const std::string &texto) { return std::string(".") + indicador + texto + "}"; }

// campo("ABCDEF", 3) gives "ABC", and campo("AB", 4) gives "AB  ".
std::string campo(const std::string &texto, size_t n) {
  std::string t = texto.substr(0, n);
  t.resize(n, ' ');
  return t;
}

// Only the magnitude is written: zeros(42, 5) gives "00042" and zeros(1234567, 4) gives "4567".
std::string zeros(int64_t v, size_t n) {
  if (v < 0) v = -v;
  std::string t = std::to_string(v);
  if (t.size() > n) return t.substr(t.size() - n);
  return std::string(n - t.size(), '0') + t;
}

}  // namespace sweda
}  // namespace simecf
