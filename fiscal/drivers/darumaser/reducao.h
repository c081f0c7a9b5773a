// The last reduction's answer (information "140") sliced into the fields of the application's reduction record:
// pure code, fuzzed on its own.
#ifndef DARUMASER_REDUCAO_H
#define DARUMASER_REDUCAO_H

namespace darumaser {

// The answer holds every field read (positions from its ':').
constexpr int kTamanhoRz = 993;
constexpr int kMaxTextosRz = 64;

// One value of the record: the decimal digits at its place; soma adds it to the field instead of setting it.
struct TextoRz {
  int campo;
  bool soma;
  char texto[20];
};

// The values of an answer of tamanho bytes into saida (kMaxTextosRz at most): their count, 0 when the answer is
// shorter than kTamanhoRz. Rate slots of type '1' fill fields 40 and 60 on, '2' fields 80 and 100 on, at most 20
// of each.
int fatia_rz(const char *resposta, int tamanho, TextoRz *saida);

}  // namespace darumaser

#endif
