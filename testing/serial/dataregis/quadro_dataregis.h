// The Dataregis command frame as the printer takes it: 0xFE, 0x00, the command letter, N, N argument bytes and
// the check byte (letter + N + the argument bytes, modulo 256); bytes before a 0xFE (the host's EOT after a long
// answer among them) are not part of a frame. Plain code, fuzzed.
#ifndef QUADRO_DATAREGIS_H
#define QUADRO_DATAREGIS_H

#include <cstdint>
#include <string>

namespace simdataregis {

class Decodificador {
 public:
  enum Resultado { NADA, QUADRO, INVALIDO };
  Resultado recebe(uint8_t byte);
  void descarta() { buf_.clear(); }
  // The last frame taken whole: its bytes, letter and argument.
  const std::string &bruto() const { return quadro_; }
  char letra() const { return quadro_.size() > 2 ? quadro_[2] : '\0'; }
  std::string argumento() const { return quadro_.size() > 5 ? quadro_.substr(4, quadro_.size() - 5) : ""; }

 private:
  std::string buf_;
  std::string quadro_;
};

// A data frame of the printer: 0xFE, 0x00, the letter, L, the data, the check byte, then 0x0D (more follow) or
// 0x1A 0x0D (the last).
std::string quadro_de_dados(char letra, const std::string &dados, bool ultimo);

}  // namespace simdataregis

#endif
