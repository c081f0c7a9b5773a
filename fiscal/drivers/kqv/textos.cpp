// The KQV driver's texts out of answers and files.
#include "textos.h"

#include <cstring>

namespace kqv {

int extrai_linha_cliche(char *saida, const char *texto, size_t tamanho, int maximo, bool lf_em_branco) {
  int n = 0;
  // The scan limit is maximo when it is positive and below tamanho, otherwise tamanho; for
  // example, tamanho 48 with maximo 40 scans 40 bytes, and maximo 0 scans all 48.
  const size_t limite = maximo > 0 && static_cast<size_t>(maximo) < tamanho ? static_cast<size_t>(maximo) : tamanho;
  for (size_t i = 0; i < limite; ++i) {
    const char c = texto[i];
    if (c == '\0' || c == 1 || c == 8) continue;
    if (c == 27) {
      // The loop's own increment adds one more, so ESC followed by "E" or "!" drops three bytes in
      // all; a lone ESC, or one too close to the limit, drops only itself.
      if (i + 2 < limite && (texto[i + 1] == 'E' || texto[i + 1] == '!')) i += 2;
      continue;
    }
    // Blanks are skipped only while nothing has been written, so blanks inside the line are kept.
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
  // Fewer than two quotes: abre is null for none, and strrchr finds the same quote as strchr for
  // exactly one.
  if (abre == nullptr || fecha == abre) {
    if (tamanho > 0) saida[0] = '\0';
    return -1;
  }
  // This counts the bytes strictly between the outer quotes: in ;TextoImpressao="AB"; the quotes
  // are three bytes apart, so n is 2.
  size_t n = static_cast<size_t>(fecha - abre - 1);
  if (tamanho == 0) return -1;
  // Longer values are cut to tamanho - 1 bytes so the terminator still fits.
  if (n >= tamanho) n = tamanho - 1;
  std::memcpy(saida, abre + 1, n);
  saida[n] = '\0';
  return static_cast<int>(n);
}

bool busca_layout(const char *conteudo, size_t tamanho, const char *banco, char *saida) {
  size_t inicio = 0;
  while (inicio < tamanho) {
    // memchr is bounded by the bytes left, so the content needs no terminator; a tail with no line
    // feed ends the search.
    const void *lf = std::memchr(conteudo + inicio, '\n', tamanho - inicio);
    if (lf == nullptr) break;
    const size_t fim = static_cast<size_t>(static_cast<const char *>(lf) - conteudo);
    const size_t n = fim - inicio;
    if (n >= 3 && std::strncmp(conteudo + inicio, banco, 3) == 0) {
      // At most 79 bytes are copied, so the terminator lands at most at saida[79].
      const size_t copia = n < 79 ? n : 79;
      std::memcpy(saida, conteudo + inicio, copia);
      saida[copia] = '\0';
      return true;
    }
    inicio = fim + 1;
  }
  return false;
}

bool layout_valido(const char *texto) {
  for (int i = 0; i < 79; ++i) {
    // The terminator fails the digit test, so a shorter string is refused at its end without
    // reading past it.
    if (texto[i] < '0' || texto[i] > '9') return false;
  }
  return true;
}

int forma_cmc7(char *saida, const char *texto, size_t tamanho, bool modelo_11) {
  constexpr int kMaximo = 34;
  int n = 0;
  int lidos = 0;
  for (size_t i = 0; i < tamanho && texto[i] != '"' && texto[i] != '\0' && n < kMaximo; ++i) {
    const char c = texto[i];
    if (modelo_11) {
      // The separator depends on how many characters have been read: before the 1st (0), the 9th
      // (8), the 19th (18) and the 31st (30).
      const char separador = lidos == 0 || lidos == 8 ? '<' : lidos == 18 ? '>' : lidos == 30 ? ':' : '\0';
      if (separador != '\0') {
        saida[n++] = separador;
        // A separator that fills the 34th place stops the copy before its character.
        if (n >= kMaximo) break;
      }
      saida[n++] = c;
      ++lidos;
    } else if (c != ' ') {
      // On the other models the printer's "=", "^" and "/" are mapped to "<", ">" and ":" one for
      // one.
      saida[n++] = c == '=' ? '<' : c == '^' ? '>' : c == '/' ? ':' : c;
    }
  }
  // The last separator follows the 30th digit.
  if (modelo_11 && lidos == 30 && n < kMaximo) saida[n++] = ':';
  saida[n] = '\0';
  return n;
}

}  // namespace kqv
