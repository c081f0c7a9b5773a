// The cheque layout row and the line filter.
#include "textos.h"

#include <cctype>
#include <cstring>

namespace epsonser {

// Copies exactly four bytes of codigo, so the caller must pass at least four characters.
LinhaDoBanco::LinhaDoBanco(const char *codigo) {
  std::memcpy(codigo_, codigo, 4);
  codigo_[4] = '\0';
}

// Builds each line from its characters other than blanks and '|', keeping at most 49, and compares
// the first four on CR or LF. Once a row matches, every later call returns true. A last line with
// no CR or LF is never compared.
bool LinhaDoBanco::recebe(int caracter) {
  if (achou_) return true;
  if (caracter != '\r' && caracter != '\n') {
    if (caracter != ' ' && caracter != '|' && n_ < 49) linha_[n_++] = static_cast<char>(caracter);
    return false;
  }
  linha_[n_] = '\0';
  achou_ = n_ >= 4 && std::strncmp(linha_, codigo_, 4) == 0;
  n_ = 0;
  return achou_;
}

// Scans the first 60 characters from right to left. A digit is marked when more than 30 counted
// characters follow it and a non-blank sits right after it. At the next non-blank non-digit, a
// blank is inserted after the digit, then a leading blank or the first double blank is removed.
// Example: 31 X after EFG7 triggers the change and 30 do not. t needs room for one extra byte.
bool parte_linha(char *t) {
  const int n = static_cast<int>(std::strlen(t));
  if (n < 32) return false;
  const int m = n < 60 ? n : 60;
  int contados = 0;
  bool visto = false;
  int marcado = -1;
  for (int i = m - 1; i >= 0; --i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (std::isdigit(c) != 0) {
      if (marcado < 0 && t[i + 1] != ' ' && t[i + 1] != '\0' && contados > 30) marcado = i;
      contados = 0;
      visto = true;
      continue;
    }
    if (marcado >= 0 && c != ' ') {
      std::memmove(t + marcado + 2, t + marcado + 1, static_cast<size_t>(n - marcado));
      t[marcado + 1] = ' ';
      if (t[0] == ' ') {
        std::memmove(t, t + 1, static_cast<size_t>(n + 1));
      } else if (char *par = std::strstr(t, "  ")) {
        std::memmove(par, par + 1, std::strlen(par));
      }
      return true;
    }
    if (c != ' ') visto = true;
    if (visto) ++contados;
  }
  return false;
}

}  // namespace epsonser
