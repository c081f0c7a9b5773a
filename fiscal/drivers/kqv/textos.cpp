// The KQV driver's texts out of answers and files.
#include "textos.h"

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

}  // namespace kqv
