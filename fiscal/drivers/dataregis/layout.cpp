// The cheque layout lines of the Dataregis driver.
#include "layout.h"

#include <cstring>

namespace dataregis {

std::string codigo_do_banco(const char *banco) {
  // A null argument counts as empty. Five or more characters keep the last four ("001234" gives
  // "1234"); up to four are padded on the left with '0' ("12" gives "0012").
  const std::string b = banco != nullptr ? banco : "";
  if (b.size() >= 5) return b.substr(b.size() - 4);
  return std::string(4 - (b.size() < 4 ? b.size() : 4), '0') + b.substr(0, 4);
}

std::string procura_layout(const std::string &texto, const std::string &codigo) {
  std::string linha;
  size_t i = 0;
  // The <= also visits the empty piece after a trailing line feed; empty text still yields one
  // line, which no code matches.
  while (i <= texto.size()) {
    const size_t fim = texto.find('\n', i);
    const std::string bruta = texto.substr(i, fim == std::string::npos ? std::string::npos : fim - i);
    linha.clear();
    for (char c : bruta) {
      if (c == ' ' || c == '|' || c == '\r') continue;
      if (linha.size() < 24) linha += c;
    }
    if (linha.size() >= 4 && linha.compare(0, 4, codigo) == 0) {
      // A line of 4 to 23 kept characters is padded with '0' to 24.
      linha.resize(24, '0');
      return linha;
    }
    if (fim == std::string::npos) break;
    i = fim + 1;
  }
  return kLayoutPadrao;
}

}  // namespace dataregis
