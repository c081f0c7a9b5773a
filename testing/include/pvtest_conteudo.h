// Tests' look at a file a library wrote: its bytes, exactly.
#ifndef PVTEST_CONTEUDO_H
#define PVTEST_CONTEUDO_H

#include <fstream>
#include <sstream>
#include <string>

namespace pvtest {

// The whole file (relative to the test's working folder) as bytes; empty when it cannot be read.
inline std::string conteudo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace pvtest

#endif  // PVTEST_CONTEUDO_H
