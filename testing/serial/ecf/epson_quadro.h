// The Epson frames as the simulated printer reads and writes them: STX, a sequence byte, fields separated by FS
// (each byte 0x02, 0x03 or 0x1A to 0x1F behind an ESC), ETX and four upper-case hexadecimal digits of the sum of
// every byte from the STX to the ETX. Pure code, fuzzed on its own.
#ifndef SIMECF_EPSON_QUADRO_H
#define SIMECF_EPSON_QUADRO_H

#include <cstdint>
#include <string>
#include <vector>

namespace simecf {
namespace epson {

constexpr uint8_t STX = 0x02, ETX = 0x03, ACK = 0x06, NAK = 0x15, ESC = 0x1B, FS = 0x1C;
constexpr uint8_t kSeqIntermediaria = 0x80;
constexpr size_t kMaxQuadro = 4096;

struct Comando {
  std::string bruto;                 // STX to the last check digit
  uint8_t sequencia = 0;
  std::vector<std::string> campos;   // unescaped; the first two are the command code and its extension word
  int codigo() const;                // the command code (-1 when the first field is not two bytes)
  int extensao() const;
};

enum class Leitura { nada, quadro, invalido };

// Bytes outside a frame (the host's ACKs, noise) are dropped; an STX begins a frame. A frame whose check digits are
// not the sum (lower-case digits included), or that grows past kMaxQuadro bytes, is damaged.
class Decodificador {
 public:
  Leitura recebe(uint8_t byte, Comando *c);
  void descarta();
  bool em_quadro() const { return estado_ != 0; }

 private:
  int estado_ = 0;   // 0 outside, 1 the sequence byte, 2 the fields, 3 the check digits
  bool escapado_ = false;
  std::string buf_;
  std::string campo_;
  std::vector<std::string> campos_;
  int digitos_ = 0;
};

bool precisa_escape(uint8_t byte);
// The frame of the fields with that sequence byte.
std::string quadro(uint8_t sequencia, const std::vector<std::string> &campos);
// The check of the bytes (every byte summed modulo 65536) as four upper-case hexadecimal digits.
std::string digitos(const std::string &bytes);

}  // namespace epson
}  // namespace simecf

#endif
