// Tests' look at a simulated library's journal of calls: lines expected in a given order, and how often a text
// occurs.
#ifndef PVTEST_DIARIO_H
#define PVTEST_DIARIO_H

#include <string>
#include <vector>

namespace pvtest {

// True when every text occurs in the journal in the order given; *falta names the first that does not.
inline bool em_ordem(const std::string &diario, const std::vector<std::string> &linhas, std::string *falta) {
  size_t pos = 0;
  for (const std::string &l : linhas) {
    const size_t achado = diario.find(l, pos);
    if (achado == std::string::npos) {
      *falta = l;
      return false;
    }
    pos = achado + l.size();
  }
  return true;
}

// How many times a text occurs in another.
inline int ocorrencias(const std::string &texto, const std::string &procurado) {
  int n = 0;
  for (size_t pos = texto.find(procurado); pos != std::string::npos; pos = texto.find(procurado, pos + 1)) ++n;
  return n;
}

}  // namespace pvtest

#endif
