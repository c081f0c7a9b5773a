// The Mecaf command frame as the printer takes it: STX, ESC, '$', the command number in two digits, the argument,
// ETX; bytes before an STX are not part of a frame, and an STX inside one is an argument byte. Plain code, fuzzed.
#ifndef QUADRO_MECAF_H
#define QUADRO_MECAF_H

#include <cstdint>
#include <string>

namespace simmecaf {

class Decodificador {
 public:
  enum Resultado { NADA, QUADRO, INVALIDO };
  Resultado recebe(uint8_t byte);
  void descarta() { buf_.clear(); }
  const std::string &bruto() const { return quadro_; }
  int comando() const { return (quadro_[3] - '0') * 10 + (quadro_[4] - '0'); }
  std::string argumento() const { return quadro_.substr(5, quadro_.size() - 6); }

 private:
  std::string buf_;
  std::string quadro_;
};

// An answer frame: STX, the header (its first character and four '0'), the data, ETX.
std::string resposta(char tipo, const std::string &dados);

}  // namespace simmecaf

#endif
