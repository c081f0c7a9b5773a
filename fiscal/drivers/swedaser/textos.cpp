// The payment-form file: a section "[FORMAS DE PAGAMENTO]" and after it one "NN=" key per form, "#" comments.
#include "textos.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace swedaser {

// Reads payment-form names from a configuration text. It drops "#" comments up to each line's end,
// finds the section header in an upper-cased copy, and looks up each key "01=" to "NN=" after the
// header line. Up to 16 characters of the original text are passed through ajusta into the form's
// slot. With an ajusta that returns its argument, "[formas de pagamento]\n01= Dinheiro # x\n"
// fills slot 1 with "Dinheiro" blank-padded and returns 0. The cheque helpers pick a bank's layout
// line, read two-digit numbers from it and format an amount.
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
  // The upper-cased copy has the same length as t, so positions found in it index the original
  // text, whose case is kept.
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
    // A key with nothing after it leaves its slot all zero from the memset and does not count
    // towards the result.
    if (copiados == 0) continue;
    for (; copiados < 16; ++copiados) slot[copiados] = ' ';
    slot[16] = '\0';
    alguma = true;
  }
  return alguma ? 0 : 4;
}

void linha_de_cheque(const char *texto, size_t tamanho, const char *banco4, char *linha) {
  static const char kPadrao[] = "000100259760412760503760605690849516177101076111076121076";
  size_t i = 0;
  while (i < tamanho) {
    size_t fim = i;
    while (fim < tamanho && texto[fim] != '\n') ++fim;
    std::string l(texto + i, fim - i);
    // A trailing carriage return is dropped before the bank code is compared, and a matching line
    // shorter than 57 characters is padded with "0".
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() > 179) l.resize(179);
    if (l.size() >= 4 && l.compare(0, 4, banco4, 4) == 0) {
      l.resize(57, '0');
      std::memcpy(linha, l.data(), 57);
      linha[57] = '\0';
      return;
    }
    i = fim + 1;
  }
  std::memcpy(linha, kPadrao, 58);
}

int numero_de_cheque(const char *linha, int i) {
  const char *p = linha + 5 + 2 * (i - 1);
  return (p[0] & 15) * 10 + (p[1] & 15);
}

std::string valor_de_cheque(const char *digitos) {
  std::string d;
  // "000123456" loses its leading zeros, leaving "123456", which splits into "1234" and "56". A
  // dot goes before the last three integer digits, giving "1.234,56". A null or digit-free input
  // gives "0,00".
  for (const char *p = digitos != nullptr ? digitos : ""; *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') d += *p;
  }
  while (d.size() > 1 && d[0] == '0') d.erase(0, 1);
  while (d.size() < 3) d.insert(0, 1, '0');
  const std::string inteiro = d.substr(0, d.size() - 2), centavos = d.substr(d.size() - 2);
  std::string t;
  for (size_t k = 0; k < inteiro.size(); ++k) {
    if (k > 0 && (inteiro.size() - k) % 3 == 0) t += '.';
    t += inteiro[k];
  }
  return t + "," + centavos;
}

}  // namespace swedaser
