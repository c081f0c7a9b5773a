// What the serial drivers' readings into callbacks and files share: the folding of accented letters, the text
// handed to a character callback, the result file and a checked append.
#include <cstdio>
#include <cstring>

#include "fpserial.h"

namespace fpserial {

namespace {

// The one result file shared by the open, write and close routines below; while it is not null, a
// further open does nothing and returns 1.
std::FILE *g_arquivo = nullptr;
// Set by any refused write and cleared only by a fresh open, so the close reports a failure
// anywhere in the reading, not just at the last write.
bool g_falhou = false;

}  // namespace

// Only the low byte picks the case, so a sign-extended char matches too; values not listed come
// back exactly as passed.
int converte_acento(int byte) {
  switch (byte & 0xFF) {
    case 151: return '-';
    case 193:
    case 195: return 'A';
    case 199: return 'C';
    case 205: return 'I';
    case 211:
    case 213: return 'O';
    case 225:
    case 227: return 'a';
    case 231: return 'c';
    case 245: return 'o';
    case 250: return 'u';
    default: return byte;
  }
}

int repassa_texto(const char *texto, int (*caracter)(int), bool dobra) {
  if (caracter == nullptr || texto == nullptr) return 0;
  for (const char *p = texto; *p != '\0'; ++p) {
    const int c = static_cast<unsigned char>(*p);
    if (caracter(dobra ? converte_acento(c) : c) != 0) return -1;
  }
  return 0;
}

int abre_arquivo_leitura(const char *nome) {
  if (g_arquivo != nullptr) return 1;
  g_falhou = false;
  // A null name leaves no file open and the flag cleared, so the answer is 0.
  g_arquivo = nome != nullptr ? std::fopen(nome, "wb") : nullptr;
  return g_arquivo != nullptr ? 1 : 0;
}

int grava_carac_leitura(int caracter) {
  if (g_arquivo == nullptr || std::fputc(caracter & 0xFF, g_arquivo) == EOF) {
    g_falhou = true;
    return 1;
  }
  return 0;
}

bool fecha_arquivo_leitura() {
  if (g_arquivo == nullptr) return false;
  const bool fechou = std::fclose(g_arquivo) == 0;
  g_arquivo = nullptr;
  return fechou && !g_falhou;
}

bool acrescenta_em_arquivo(const char *caminho, const char *texto) {
  std::FILE *f = std::fopen(caminho, "ab");
  if (f == nullptr) return false;
  const size_t n = std::strlen(texto);
  const bool inteiro = std::fwrite(texto, 1, n, f) == n;
  // fclose runs even after a short write, so the handle is released either way; true needs both.
  return std::fclose(f) == 0 && inteiro;
}

}  // namespace fpserial
