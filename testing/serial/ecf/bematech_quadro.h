// The Bematech frames as the simulated printer reads and writes them: STX, the byte count, ESC (FS in the extended
// protocol), the command (62 and a sub-command for the two-byte family), the arguments and the 16-bit sum; and the
// answers: ACK, the two status bytes, the extended status of the extended protocol, the data (before the status for
// the commands that send it first), or a dump ended by ETX. Pure code, fuzzed on its own.
#ifndef SIMECF_BEMATECH_QUADRO_H
#define SIMECF_BEMATECH_QUADRO_H

#include <cstdint>
#include <string>

namespace simecf {
namespace bematech {

constexpr uint8_t STX = 0x02, ETX = 0x03, ACK = 0x06, NAK = 0x15, ESC = 0x1B, FS = 0x1C;
// The longest frame body the printer takes (a cheque's 235 argument bytes and more); a count beyond it, or below
// the four bytes of the shortest body, is a damaged frame.
constexpr int kMaxCorpo = 1024;

struct Comando {
  std::string bruto;       // STX to CSH
  bool estendido = false;  // introduced by FS
  int codigo = -1;         // 0..255, or 62xx for the two-byte family (6248 for 62 and 48)
  std::string argumentos;
};

enum class Leitura { nada, quadro, invalido };

// Bytes before an STX are dropped. A count outside 4..kMaxCorpo, an introducer other than ESC or FS, or a sum that
// does not match makes the frame damaged (the printer answers NAK).
class Decodificador {
 public:
  Leitura recebe(uint8_t byte, Comando *c);
  void descarta() { buf_.clear(); }

 private:
  std::string buf_;
  int corpo_ = 0;
};

// A command frame as the drivers build it (the tests' host writes these).
std::string quadro(int codigo, const std::string &argumentos, bool estendido);

// The printer's status of one answer.
struct Status {
  uint8_t st1 = 0, st2 = 0;
  uint16_t estendido = 0;  // sent only in the extended protocol
};

// An answer: ACK, ST1, ST2 (and the extended status), then the data; with status_no_fim the data comes first.
std::string resposta(const Status &s, const std::string &dados, bool status_no_fim, bool estendido);
// A dump: ACK, ST1, ST2, the text and ETX (no extended status in either protocol).
std::string despejo(const Status &s, const std::string &texto);

// n bytes of packed BCD holding the value's last 2n digits.
std::string bcd(uint64_t valor, int n);
// A text cut or padded with blanks to n bytes.
std::string campo(const std::string &texto, size_t n);
// The decimal value of the first n characters (digits only; anything else makes *ok false).
uint64_t numero(const std::string &texto, size_t inicio, size_t n, bool *ok);

}  // namespace bematech
}  // namespace simecf

#endif
