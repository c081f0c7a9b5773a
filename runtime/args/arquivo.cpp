// The reader of parameter files: lines of words handed one by one to an argument handler.
#include "pvargs.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kMaxLinha = 300;

bool controle_branco(char c) {
  return c == '\0' || (c >= '\t' && c <= '\r');
}

bool branco(char c) {
  return c == ' ' || controle_branco(c);
}

struct Leitura {
  int flags;
  const char *comentario;
  TRATARG_tratador tratador;
  void *a;
  void *b;
};

// Splits one line (or piece of a line) of n characters; linha has room for a terminating zero after them.
void trata_linha(const Leitura &l, char *linha, size_t n) {
  linha[n] = '\0';
  const bool linha_inteira = (l.flags & TRATARG_LINHA_INTEIRA) != 0;
  bool primeira = true;
  size_t i = 0;
  while (true) {
    while (i < n && branco(linha[i])) {
      ++i;
    }
    if (i >= n) {
      return;
    }
    char *palavra = linha + i;
    while (i < n && !(linha_inteira ? controle_branco(linha[i]) : branco(linha[i]))) {
      ++i;
    }
    linha[i] = '\0';
    if (primeira && l.comentario != nullptr && std::strcmp(palavra, l.comentario) == 0) {
      return;
    }
    if (l.tratador != nullptr) {
      l.tratador(palavra, l.a, l.b, 0);
    }
    if ((l.flags & TRATARG_SO_PRIMEIRA) != 0) {
      return;
    }
    primeira = false;
    ++i;
  }
}

}  // namespace

int TRATARG_le_arquivo(int flags, const char *caminho, const char *comentario, TRATARG_tratador tratador, void *a,
                       void *b) {
  if (caminho == nullptr || access(caminho, F_OK) != 0) {
    return TRATARG_ARQ_AUSENTE;
  }
  FILE *f = std::fopen(caminho, "r");
  if (f == nullptr) {
    return TRATARG_ARQ_ILEGIVEL;
  }
  const Leitura leitura{flags, comentario, tratador, a, b};
  char linha[kMaxLinha + 1];
  size_t n = 0;
  int c;
  while ((c = std::getc(f)) != EOF) {
    if (c == '\n') {
      trata_linha(leitura, linha, n);
      n = 0;
      continue;
    }
    linha[n++] = static_cast<char>(c);
    if (n == kMaxLinha) {
      trata_linha(leitura, linha, n);
      n = 0;
    }
  }
  // A last line without a line end is a line all the same.
  if (n > 0) {
    trata_linha(leitura, linha, n);
  }
  const bool erro = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || erro) {
    return TRATARG_ARQ_ILEGIVEL;
  }
  return 0;
}
