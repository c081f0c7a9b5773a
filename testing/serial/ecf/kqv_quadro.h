// The KQV "ECF-IF" frames as the simulated printer reads and writes them: {seq;name;arguments;LLLL} both ways,
// the Nome=Valor arguments, and the answer's data items. Pure code, fuzzed on its own.
#ifndef SIMECF_KQV_QUADRO_H
#define SIMECF_KQV_QUADRO_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simecf {
namespace kqv {

// The longest command frame (a 256-character name and 768 characters of arguments).
constexpr size_t kMaxQuadro = 1036;

struct Comando {
  std::string bruto;       // "{" to "}"
  std::string sequencia;   // as sent (any digits; our drivers send three)
  std::string nome;
  std::string argumentos;  // between the second ";" and the last one
};

enum class Leitura { nada, quadro, invalido };

// Bytes outside a frame are dropped; a frame ends at the "}" whose four digits before it, after a ";", count the
// bytes before that ";" (so a quoted ";" or "}" inside the arguments does not end it). A frame that grows past the
// longest one, or whose head is not "{digits;name;", is damaged: the printer ignores it.
class Decodificador {
 public:
  Leitura recebe(uint8_t byte, Comando *c);
  void descarta() { buf_.clear(); }
  bool em_quadro() const { return !buf_.empty(); }

 private:
  std::string buf_;
};

// One Nome=Valor item: a quoted text (backslash escapes \\ \" \xHH and \n \r \t taken), a #date# or #time#, or a
// bare word up to the next blank.
struct Valor {
  std::string texto;
  char forma = 0;   // '"' quoted, '#' between #, 0 bare
};

// The items of an argument text; false (and the items so far) when it is malformed.
bool separa(const std::string &argumentos, std::map<std::string, Valor> *itens);

// The answer frame: the sequence echoed, the code, the data items sorted by name and separated by a blank, and the
// length field. Values are written as given (quoted texts already quoted).
std::string resposta(const std::string &sequencia, int codigo, const std::map<std::string, std::string> &dados);

// Value forms of the answers.
std::string texto(const std::string &t);                 // "..." (a ";" becomes a blank: the data holds none)
std::string data(int dia, int mes, int ano);             // #dd/mm/yyyy#
std::string hora(int h, int m, int s);                   // #hh:mm:ss#
std::string moeda(int64_t centavos);                     // 1.234,5600

// Numbers as the printer reads them: digits with or without leading zeros, an optional sign and decimal comma.
// false when the text is not one.
bool inteiro(const std::string &t, long *v);
bool valor(const std::string &t, int casas, int64_t *v, bool *negativo);

}  // namespace kqv
}  // namespace simecf

#endif
