// The Sweda frames as the simulated printer reads and writes them: ESC "." and two digits (or "++"), at most 640
// argument bytes, "}" from the host; ".", an indicator, the text and "}" back. Pure code, fuzzed on its own.
#ifndef SIMECF_SWEDA_QUADRO_H
#define SIMECF_SWEDA_QUADRO_H

#include <cstdint>
#include <string>

namespace simecf {
namespace sweda {

constexpr size_t kMaxArgumentos = 640;
constexpr int kMais = -1;   // the "++" command

struct Comando {
  std::string bruto;       // ESC to "}"
  int numero = 0;          // 0 to 99, or kMais
  std::string argumentos;
};

enum class Leitura { nada, quadro, invalido };

// Bytes outside a frame are dropped; an ESC always starts a frame again. A frame whose command is neither two
// digits nor "++", or whose arguments grow past 640 bytes, is damaged: the printer ignores it. There is no check
// and no length: whatever the pauses between its pieces, the bytes up to "}" are one frame.
class Decodificador {
 public:
  Leitura recebe(uint8_t byte, Comando *c);
  void descarta() { buf_.clear(); }

 private:
  std::string buf_;
};

// The answer frame of an indicator and a text.
std::string resposta(char indicador, const std::string &texto);
// A text cut or blank-padded to n characters.
std::string campo(const std::string &texto, size_t n);
// A number zero-filled to n digits (its last n when longer).
std::string zeros(int64_t v, size_t n);

}  // namespace sweda
}  // namespace simecf

#endif
