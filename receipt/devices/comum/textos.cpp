// The text forms of barcodes and QR codes for models that cannot print them, and the small text routines.
#include <unistd.h>

#include <cstring>

#include "dispimp_comum.h"
#include "pvcharset.h"

namespace dispimp {

namespace {

// The closing rule of both text forms. It also sets their width.
constexpr const char *kLinhaTracos = "----------------------------------------------";  // 46
constexpr int kMaxColunas = 58;

// Every line of the text forms goes through DISPIMP_imprime_linha with 0, and its result is
// ignored.
void linha(const char *texto) { DISPIMP_imprime_linha(texto, 0); }

// The text in pieces of at most colunas characters, one a line.
void em_pedacos(const char *texto, int colunas) {
  // colunas outside 1 to 58 falls back to 58.
  const size_t largura = colunas > 0 && colunas <= kMaxColunas ? static_cast<size_t>(colunas) : kMaxColunas;
  // The buffer holds the widest piece plus its terminator.
  char pedaco[kMaxColunas + 1];
  for (const char *p = texto; *p != '\0';) {
    // Each piece is at most largura characters, and the last may be shorter. An empty text prints
    // no line.
    const size_t n = strnlen(p, largura);
    std::memcpy(pedaco, p, n);
    pedaco[n] = '\0';
    linha(pedaco);
    p += n;
  }
}

}  // namespace

void imprime_codbar_como_texto(int tipo, const char *codigo, int colunas) {
  // TT marks where the two type digits go.
  char titulo[] = "------------ C\xF3" "digo de barras[TT] ------------";
  char *tt = std::strstr(titulo, "TT");
  // Only the last two decimal digits of tipo appear: 2 gives "02", and 123 gives "23".
  tt[0] = static_cast<char>('0' + tipo / 10 % 10);
  tt[1] = static_cast<char>('0' + tipo % 10);
  // A title wider than colunas is cut. At 40 columns, the 46-character title keeps "[02] ------".
  // A negative or large colunas leaves it whole.
  if (colunas >= 0 && static_cast<size_t>(colunas) < sizeof titulo) titulo[colunas] = '\0';
  linha("");
  linha(titulo);
  em_pedacos(codigo, colunas);
  linha(kLinhaTracos);
  linha("");
}

void imprime_qrcode_como_texto(const char *texto, int colunas) {
  linha("");
  linha("------------------ QR Code  ------------------");
  em_pedacos(texto, colunas);
  linha(kLinhaTracos);
  linha("");
}

// Stops at the first line the layer refuses and returns false. n of 0 or less prints nothing and
// returns true.
bool imprime_linhas_vazias(int n) {
  for (int i = 0; i < n; ++i) {
    if (DISPIMP_imprime_linha("", 0) != 0) return false;
  }
  return true;
}

void copia(char *destino, const char *texto, size_t n) {
  // Copies at most n characters and always terminates, so destino needs n + 1 bytes. A null or
  // empty text gives "".
  const size_t tam = texto != nullptr ? strnlen(texto, n) : 0;
  if (tam > 0) std::memcpy(destino, texto, tam);
  destino[tam] = '\0';
}

std::string corta_linha(const char *texto, int largura, bool dobra) {
  std::string s;
  // The copy stops at largura, at the end of the text or at a newline. A null text gives "".
  for (int i = 0; texto != nullptr && i < largura && texto[i] != '\0' && texto[i] != '\n'; ++i) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    // With dobra, each byte passes through Z8859_filtra_carac.
    s += static_cast<char>(dobra ? Z8859_filtra_carac(c) : c);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void remove_brancos_finais(char *texto) {
  size_t n = std::strlen(texto);
  while (n > 0 && texto[n - 1] == ' ') texto[--n] = '\0';
}

// This checks only that the path exists, not that it can be read.
bool arquivo_existe(const char *nome) { return access(nome, F_OK) == 0; }

// Port numbers start at 1. Any number outside 1 to 8 gives the first entry.
const char *nome_porta(const char *const (&tabela)[8], int porta) {
  return porta >= 1 && porta <= 8 ? tabela[porta - 1] : tabela[0];
}

}  // namespace dispimp
