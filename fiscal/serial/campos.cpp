// The serial drivers' log text of a frame and their readers of answer fields.
#include <cstdio>
#include <cstring>

#include "fpserial.h"

namespace fpserial {

void TextoLog::inicia() {
  n_ = 0;
  aspas_ = false;
  buf_[0] = '\0';
}

// No bound is checked here; acrescenta stops once limite is reached, and each byte adds at most a
// quote and two characters, which is why the buffer needs the extra bytes.
void TextoLog::poe(const char *texto) {
  for (; *texto != '\0'; ++texto) buf_[n_++] = *texto;
  buf_[n_] = '\0';
}

void TextoLog::acrescenta(uint8_t byte) {
  if (n_ >= limite_) return;
  static const char kEscapes[] = "abtnvfr";
  char t[4] = {};
  const bool dentro = (byte >= 7 && byte <= 13) || (byte >= 32 && byte <= 126);
  if (dentro != aspas_) {
    poe("\"");
    aspas_ = dentro;
  }
  if (byte >= 7 && byte <= 13) {
    t[0] = '\\';
    // Indexing from 7 maps 7 to 'a' and 13 to 'r'. For example, bytes 0x02 'A' 0x0D give 02"A\r"
    // once fecha closes the quote.
    t[1] = kEscapes[byte - 7];
  } else if (byte == '\\') {
    t[0] = t[1] = '\\';
  } else if (dentro) {
    t[0] = static_cast<char>(byte);
  } else {
    std::snprintf(t, sizeof t, "%02X", byte);
  }
  poe(t);
}

const char *TextoLog::fecha() {
  if (aspas_) {
    poe("\"");
    aspas_ = false;
  }
  return buf_;
}

// Skips secao + campo separators in total; if the answer has fewer, the copy starts at its end and
// yields an empty field. For example, "1;2;3" with secao 1 and campo 1 gives "3". saida needs
// maximo + 1 bytes.
int le_campo(char *saida, const char *resposta, int maximo, int secao, int campo) {
  if (secao > 3) {
    std::strcpy(saida, "0");
    return 1;
  }
  const char *p = resposta;
  for (int pulos = secao + campo; pulos > 0 && *p != '\0'; ++p) {
    if (*p == ';') --pulos;
  }
  int n = 0;
  while (n < maximo && p[n] != '\0' && p[n] != ';' && p[n] != '}') {
    saida[n] = p[n];
    ++n;
  }
  saida[n] = '\0';
  return n;
}

void copia_valor(char *saida, const char *resposta, int posicao, int n) {
  const char *origem = resposta + posicao;
  int pulo = 0;
  bool virgula = false;
  for (int i = 0; i < n; ++i) {
    // Each position skips at most one of each mark, in the order ".", ",", quote. For example,
    // "1.234,5600" with n = 8 copies "12345600", and the comma then cuts it to "123456".
    if (origem[i + pulo] == '.') ++pulo;
    if (origem[i + pulo] == ',') {
      ++pulo;
      virgula = true;
    }
    if (origem[i + pulo] == '"') ++pulo;
    const char c = origem[i + pulo];
    // A ";" becomes a terminator but copying goes on, so strlen and the comma cut stop there.
    saida[i] = c == ';' ? '\0' : c;
    if (c == '\0') {
      // The answer ended: nothing beyond it is read.
      for (int k = i; k <= n; ++k) saida[k] = '\0';
      break;
    }
  }
  saida[n] = '\0';
  if (virgula) {
    const size_t t = std::strlen(saida);
    saida[t >= 2 ? t - 2 : 0] = '\0';
  }
}

}  // namespace fpserial
