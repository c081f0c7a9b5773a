// The KQV frames of the simulated printer: the decoder of the host's frames, the argument items and the answer.
#include "kqv_quadro.h"

#include <cctype>
#include <cstdio>

namespace simecf {
namespace kqv {

namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }

// The head "{digits;name;" of a complete frame, and its arguments up to the last ";".
bool corta(const std::string &q, Comando *c) {
  // recebe only passes a frame that starts with "{" and ends with ";NNNN}", so the sequence digits
  // start at 1.
  size_t i = 1;
  while (i < q.size() && digito(q[i])) ++i;
  if (i == 1 || i >= q.size() || q[i] != ';') return false;
  const size_t fim_nome = q.find(';', i + 1);
  const size_t ultimo = q.size() - 6;
  // The name must be non-empty; only the first ";" after it is sought, so the arguments may hold
  // further ones.
  if (fim_nome == std::string::npos || fim_nome > ultimo || fim_nome == i + 1) return false;
  c->bruto = q;
  c->sequencia = q.substr(1, i - 1);
  c->nome = q.substr(i + 1, fim_nome - i - 1);
  // When the name's ";" is the one before the length, the argument field is missing and the frame
  // is refused.
  c->argumentos = fim_nome < ultimo ? q.substr(fim_nome + 1, ultimo - fim_nome - 1) : std::string();
  // Without arguments the name's ";" stands just before the last one: "{100;AbreGaveta;;0016}".
  return fim_nome < ultimo;
}

int hex(char c) {
  if (digito(c)) return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

}  // namespace

Leitura Decodificador::recebe(uint8_t byte, Comando *c) {
  // Bytes before a "{" are dropped; a "}" whose length field does not match leaves the bytes
  // buffered, so it may sit inside argument text.
  if (buf_.empty()) {
    if (byte == '{') buf_ = "{";
    return Leitura::nada;
  }
  buf_ += static_cast<char>(byte);
  if (buf_.size() > kMaxQuadro) {
    buf_.clear();
    return Leitura::invalido;
  }
  const size_t n = buf_.size();
  // 11 bytes is the shortest frame corta accepts, "{1;N;;0010}".
  if (byte != '}' || n < 11 || buf_[n - 6] != ';') return Leitura::nada;
  long tamanho = 0;
  for (size_t i = n - 5; i < n - 1; ++i) {
    if (!digito(buf_[i])) return Leitura::nada;
    tamanho = tamanho * 10 + (buf_[i] - '0');
  }
  // The length counts what precedes the last ";", as 16 in "{100;AbreGaveta;;0016}".
  if (tamanho != static_cast<long>(n - 6)) return Leitura::nada;
  const std::string q = buf_;
  buf_.clear();
  return corta(q, c) ? Leitura::quadro : Leitura::invalido;
}

bool separa(const std::string &a, std::map<std::string, Valor> *itens) {
  // A repeated name keeps its last value, and items read before a failure stay in the map.
  size_t i = 0;
  while (i < a.size()) {
    if (a[i] == ' ') {
      ++i;
      continue;
    }
    const size_t igual = a.find('=', i);
    if (igual == std::string::npos || igual == i) return false;
    const std::string nome = a.substr(i, igual - i);
    if (nome.find(' ') != std::string::npos) return false;
    // Blanks after "=" belong to no value: "CodAliquota= T1", "ValorAcrescimo= 000000000,10".
    i = igual + 1;
    while (i < a.size() && a[i] == ' ') ++i;
    Valor v;
    // Quoted values take escapes and keep blanks, "#" values match what data() and hora() write,
    // and bare values end at the next blank.
    if (i < a.size() && a[i] == '"') {
      v.forma = '"';
      ++i;
      for (;;) {
        if (i >= a.size()) return false;
        const char ch = a[i++];
        if (ch == '"') break;
        if (ch != '\\' || i >= a.size()) {
          v.texto += ch;
          continue;
        }
        const char e = a[i++];
        // \x needs two hex digits, as "\x41" for "A"; without them the x is kept, as is the
        // character after any escape other than n, r and t.
        if (e == 'x' && i + 1 < a.size() && hex(a[i]) >= 0 && hex(a[i + 1]) >= 0) {
          v.texto += static_cast<char>(hex(a[i]) * 16 + hex(a[i + 1]));
          i += 2;
        } else if (e == 'n') {
          v.texto += '\n';
        } else if (e == 'r') {
          v.texto += '\r';
        } else if (e == 't') {
          v.texto += '\t';
        } else {
          v.texto += e;
        }
      }
    } else if (i < a.size() && a[i] == '#') {
      v.forma = '#';
      const size_t fim = a.find('#', i + 1);
      if (fim == std::string::npos) return false;
      v.texto = a.substr(i + 1, fim - i - 1);
      i = fim + 1;
    } else {
      const size_t fim = a.find(' ', i);
      v.texto = a.substr(i, fim == std::string::npos ? std::string::npos : fim - i);
      i = fim == std::string::npos ? a.size() : fim;
    }
    (*itens)[nome] = v;
  }
  return true;
}

std::string resposta(const std::string &sequencia, int codigo, const std::map<std::string, std::string> &dados) {
  // Items follow the map's key order, and resposta("7", 0, {}) gives "{7;0;;0005}", the shape
  // recebe checks.
  std::string r = "{" + sequencia + ";" + std::to_string(codigo) + ";";
  bool primeiro = true;
  for (const auto &d : dados) {
    if (!primeiro) r += ' ';
    primeiro = false;
    r += d.first + "=" + d.second;
  }
  char tamanho[8];
  std::snprintf(tamanho, sizeof tamanho, "%04u", static_cast<unsigned>(r.size() % 10000));
  return r + ";" + tamanho + "}";
}

std::string texto(const std::string &t) {
  std::string r = "\"";
  // Semicolons and quotes become blanks so the text cannot close the quoted value or split the
  // frame.
  for (char c : t) r += (c == ';' || c == '"') ? ' ' : c;
  return r + "\"";
}

std::string data(int dia, int mes, int ano) {
  char t[16];
  std::snprintf(t, sizeof t, "#%02d/%02d/%04d#", dia % 100, mes % 100, ano % 10000);
  return t;
}

std::string hora(int h, int m, int s) {
  char t[16];
  std::snprintf(t, sizeof t, "#%02d:%02d:%02d#", h % 100, m % 100, s % 100);
  return t;
}

std::string moeda(int64_t centavos) {
  const bool negativo = centavos < 0;
  // Negating as -(centavos + 1) + 1 in unsigned arithmetic avoids overflow on the most negative
  // int64_t.
  uint64_t v = negativo ? static_cast<uint64_t>(-(centavos + 1)) + 1 : static_cast<uint64_t>(centavos);
  const std::string inteiro = std::to_string(v / 100);
  std::string agrupado;
  for (size_t i = 0; i < inteiro.size(); ++i) {
    // Dots split the whole part in threes from the right and two zeros follow the cents:
    // -123456789 gives "-1.234.567,8900".
    if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += '.';
    agrupado += inteiro[i];
  }
  char dec[8];
  std::snprintf(dec, sizeof dec, ",%02u00", static_cast<unsigned>(v % 100));
  return (negativo ? "-" : "") + agrupado + dec;
}

bool inteiro(const std::string &t, long *v) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  // Only leading blanks are skipped; a sign, a trailing blank or an empty text fails.
  if (i >= t.size()) return false;
  long n = 0;
  for (; i < t.size(); ++i) {
    // Checking before each digit caps the result at 1000000009.
    if (!digito(t[i]) || n > 100000000L) return false;
    n = n * 10 + (t[i] - '0');
  }
  *v = n;
  return true;
}

bool valor(const std::string &t, int casas, int64_t *v, bool *negativo) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  *negativo = i < t.size() && t[i] == '-';
  // *negativo is set even when parsing then fails, and *v holds only the magnitude.
  if (*negativo) ++i;
  int64_t n = 0;
  int decimais = -1;
  bool algum = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    // Only the first "," or "." marks decimals; another one fails.
    if ((c == ',' || c == '.') && decimais < 0) {
      decimais = 0;
    } else if (digito(c)) {
      algum = true;
      // Decimals past casas are dropped, not rounded: with casas 2, "1,239" gives 123.
      if (decimais >= casas) continue;
      if (n > 100000000000000LL) return false;
      n = n * 10 + (c - '0');
      if (decimais >= 0) ++decimais;
    } else {
      return false;
    }
  }
  if (!algum) return false;
  // Missing decimals become zeros: with casas 2, "12,5" gives 1250.
  for (int d = decimais < 0 ? 0 : decimais; d < casas; ++d) n *= 10;
  *v = n;
  return true;
}

}  // namespace kqv
}  // namespace simecf
