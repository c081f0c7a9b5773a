// The Daruma frames as the simulated printer reads and writes them: a start byte, the command type and number
// (each only where the start byte's family has it), the arguments (0xFF ends a field and is sent raw) and an
// exclusive-or byte that brings the whole frame to zero. Pure code, fuzzed on its own.
#ifndef SIMECF_DARUMA_QUADRO_H
#define SIMECF_DARUMA_QUADRO_H

#include <cstdint>
#include <string>

namespace simecf {
namespace daruma {

// The longest command frame (start, type, number, 650 argument bytes and the check byte).
constexpr size_t kMaxQuadro = 655;

struct Comando {
  std::string bruto;       // the frame's bytes, the check byte included
  uint8_t inicio = 0;      // 0x1B, 0x1C or 0x1D
  int tipo = 0;            // the command type (0 for none)
  int numero = 0;          // the command number (0 for none)
  std::string argumentos;  // between the head and the check byte
};

enum class Leitura { nada, quadro, invalido };

// The exclusive-or of the bytes.
uint8_t xor_de(const std::string &bytes);

// How many argument bytes a command takes once the first of them are known: a fixed count, a count of fields each
// ended by 0xFF, or (for a command the printer does not know) none fixed, the frame ending at the first byte that
// brings the check to zero. -1 while the bytes so far do not yet tell.
struct Forma {
  int fixo = 0;        // exactly this many bytes (with campos 0 and livre false)
  int campos = 0;      // this many fields ended by 0xFF
  bool livre = false;  // ends where the check comes to zero
};
Forma forma_de(uint8_t inicio, int tipo, int numero, const std::string &argumentos);

// Bytes before a start byte are dropped. A frame ends where its command's argument form is complete and the check
// comes to zero, never by timing (a host may write it in pieces). A frame whose arguments run past their form with
// the check still wrong, or that grows past the longest one, is damaged: the printer keeps silent.
class Decodificador {
 public:
  Leitura recebe(uint8_t byte, Comando *c);
  void descarta() { buf_.clear(); }

 private:
  std::string buf_;
};

// The frame of a command as our drivers build it (for the tests and the fuzz program).
std::string quadro(int tipo, int numero, const std::string &argumentos);
// The start byte of a command type, 0 when the type is unknown.
uint8_t inicio_de(int tipo);

// An answer: ':', the body, a carriage return and, unless the command's start byte was 0x1B, the check byte over
// all of them.
std::string resposta(uint8_t inicio, const std::string &corpo);

}  // namespace daruma
}  // namespace simecf

#endif
