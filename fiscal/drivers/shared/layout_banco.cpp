// The per-bank cheque layout lines.
#include "layout_banco.h"

#include <fstream>
#include <sstream>

namespace fpminimas {

// Five or more characters keep only the last four, so "001234" gives "1234"; fewer are padded on
// the left with '0', so "33" gives "0033" and "0237" stays as it is.
std::string codigo_do_banco(const char *banco) {
  const std::string b = banco != nullptr ? banco : "";
  if (b.size() >= 5) return b.substr(b.size() - 4);
  return std::string(4 - b.size(), '0') + b;
}

bool procura_layout(const std::string &texto, const std::string &codigo, size_t maximo, bool cr_termina,
                    std::string *linha) {
  std::string l;
  // The loop runs one step past the end and reads a line feed there, so a last line with no
  // terminator is still checked against the code.
  for (size_t i = 0; i <= texto.size(); ++i) {
    const char c = i < texto.size() ? texto[i] : '\n';
    if (c == '\n' || (cr_termina && c == '\r')) {
      if (l.size() >= 4 && l.compare(0, 4, codigo) == 0) {
        *linha = l;
        return true;
      }
      l.clear();
    } else if (c != ' ' && c != '|' && c != '\r' && l.size() < maximo) {
      l += c;
    }
  }
  return false;
}

std::string le_arquivo(const char *nome) {
  std::ifstream f(nome, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string campo_cheque(const char *texto, size_t largura, bool direita, char preenche) {
  std::string t = texto != nullptr ? texto : "";
  if (direita) {
    // Right alignment keeps the last largura characters, so "12345" in 3 gives "345" and "7" in 3
    // with '0' gives "007".
    if (t.size() > largura) t = t.substr(t.size() - largura);
    return std::string(largura - t.size(), preenche) + t;
  }
  t.resize(largura, preenche);
  return t;
}

std::string data_cheque(const char *data) {
  const std::string d = data != nullptr ? data : "";
  // An 8-character date such as "25122023" gives "2512" + "23" = "251223"; a 6-character one keeps
  // characters 4-5; anything shorter is padded with blanks to 6.
  std::string r = d.substr(0, d.size() < 4 ? d.size() : 4);
  if (d.size() >= 8) r += d.substr(6, 2);
  else if (d.size() > 4) r += d.substr(4, 2);
  return campo_cheque(r.c_str(), 6, false, ' ');
}

}  // namespace fpminimas
