// The KQV driver's texts out of answers and files.
#include "textos.h"

#include <cstring>

namespace kqv {

int extrai_linha_cliche(char *saida, const char *texto, size_t tamanho, int maximo, bool lf_em_branco) {
  int n = 0;
  const size_t limite = maximo > 0 && static_cast<size_t>(maximo) < tamanho ? static_cast<size_t>(maximo) : tamanho;
  for (size_t i = 0; i < limite; ++i) {
    const char c = texto[i];
    if (c == '\0' || c == 1 || c == 8) continue;
    if (c == 27) {
      if (i + 2 < limite && (texto[i + 1] == 'E' || texto[i + 1] == '!')) i += 2;
      continue;
    }
    if (c == ' ' && n == 0) continue;
    if (c == '\n') {
      if (lf_em_branco) saida[n++] = ' ';
      break;
    }
    if (c == '"') break;
    saida[n++] = c;
  }
  saida[n] = '\0';
  return n;
}

int linha_impressa(char *saida, const char *texto, size_t tamanho) {
  const char *abre = std::strchr(texto, '"');
  const char *fecha = std::strrchr(texto, '"');
  if (abre == nullptr || fecha == abre) {
    if (tamanho > 0) saida[0] = '\0';
    return -1;
  }
  size_t n = static_cast<size_t>(fecha - abre - 1);
  if (tamanho == 0) return -1;
  if (n >= tamanho) n = tamanho - 1;
  std::memcpy(saida, abre + 1, n);
  saida[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace kqv
