// The payment-form file: a section "[FORMAS DE PAGAMENTO]" and after it one "NN=" key per form, "#" comments.
#include "textos.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace swedaser {

int formas_do_texto(const char *texto, size_t tamanho, int n, char *nomes, int (*ajusta)(int)) {
  std::memset(nomes, 0, static_cast<size_t>(n) * 17);
  // Comments dropped up to their line's end.
  std::string t;
  t.reserve(tamanho);
  bool comentario = false;
  for (size_t i = 0; i < tamanho; ++i) {
    const char c = texto[i];
    if (c == '\n') comentario = false;
    if (c == '#') comentario = true;
    if (!comentario) t += c;
  }
  std::string maiusculo = t;
  for (char &c : maiusculo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t cabecalho = maiusculo.find("[FORMAS DE PAGAMENTO]");
  if (cabecalho == std::string::npos) return 3;
  const size_t fim_linha = maiusculo.find('\n', cabecalho);
  const size_t inicio = fim_linha == std::string::npos ? maiusculo.size() : fim_linha + 1;
  bool alguma = false;
  for (int k = 1; k <= n; ++k) {
    char nome_chave[16];
    std::snprintf(nome_chave, sizeof nome_chave, "%02d=", k);
    const size_t p = maiusculo.find(nome_chave, inicio);
    if (p == std::string::npos) continue;
    size_t i = p + std::strlen(nome_chave);
    while (i < t.size() && t[i] == ' ') ++i;
    char *slot = nomes + (k - 1) * 17;
    int copiados = 0;
    for (; i < t.size() && t[i] != '\n' && copiados < 16; ++i) {
      slot[copiados++] = static_cast<char>(ajusta(static_cast<unsigned char>(t[i])));
    }
    if (copiados == 0) continue;
    for (; copiados < 16; ++copiados) slot[copiados] = ' ';
    slot[16] = '\0';
    alguma = true;
  }
  return alguma ? 0 : 4;
}

}  // namespace swedaser
