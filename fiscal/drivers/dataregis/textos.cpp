// The Dataregis driver's argument fields and amounts.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "dataregis_internal.h"

namespace dataregis {

// Writes exactly largura characters at *cursor, terminates them and moves the cursor onto the
// terminator. Fill is zeros or blanks; right alignment keeps the text's last characters, left
// keeps its first. For example "123" at width 6 with zeros, right-aligned, gives "000123". A null
// text without CAMPO_COMPLETO writes only the terminator and leaves the cursor where it was.
void campo(char **cursor, const char *texto, int flags, int largura) {
  char *c = *cursor;
  if (texto == nullptr && (flags & CAMPO_COMPLETO) == 0) {
    *c = '\0';
    return;
  }
  const char preenche = (flags & CAMPO_ZEROS) != 0 ? '0' : ' ';
  const int n = texto != nullptr ? static_cast<int>(std::strlen(texto)) : 0;
  const int copia = n < largura ? n : largura;
  if ((flags & CAMPO_DIREITA) != 0) {
    std::memset(c, preenche, static_cast<size_t>(largura - copia));
    if (copia > 0) std::memcpy(c + largura - copia, texto + n - copia, static_cast<size_t>(copia));
  } else {
    if (copia > 0) std::memcpy(c, texto, static_cast<size_t>(copia));
    std::memset(c + copia, preenche, static_cast<size_t>(largura - copia));
  }
  c[largura] = '\0';
  *cursor = c + largura;
}

// The text is right-aligned into 14 places, so only its last 14 characters count. Blanks and other
// non-digits each add a zero digit.
int64_t valor_14(const char *texto) {
  char t[16];
  char *c = t;
  campo(&c, texto, CAMPO_DIREITA | CAMPO_COMPLETO, 14);
  int64_t v = 0;
  for (int i = 0; i < 14; ++i) {
    const char d = t[i] == ' ' ? '0' : t[i];
    v = v * 10 + (d >= '0' && d <= '9' ? d - '0' : 0);
  }
  return v;
}

// Negatives are written as 0, and values are taken modulo 10^14, so saida needs 15 bytes.
void escreve_14(char *saida, int64_t valor) {
  if (valor < 0) valor = 0;
  std::snprintf(saida, 15, "%014" PRId64, static_cast<int64_t>(valor % INT64_C(100000000000000)));
}

}  // namespace dataregis
