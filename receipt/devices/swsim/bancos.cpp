// The bank layouts of cheques, from the text of "SWENFBCO.TXT".
#include <sstream>
#include <string>

#include "si300.h"

namespace si300 {

namespace {

// The line of a bank without one of its own.
constexpr const char *kLinhaPadrao = "0001134067031061008056009049115041156013012175004";
constexpr size_t kTamLayout = 45;

}  // namespace

std::string layout_cheque(const std::string &arquivo, const char *banco) {
  std::string numero = banco != nullptr ? banco : "";
  if (numero.size() < 4) numero.insert(0, 4 - numero.size(), '0');
  std::istringstream linhas(arquivo);
  for (std::string l; std::getline(linhas, l);) {
    if (l.size() >= 4 && l.compare(0, 4, numero) == 0 && numero.size() == 4) return l.substr(4, kTamLayout);
  }
  return std::string(kLinhaPadrao + 4, kTamLayout);
}

}  // namespace si300
