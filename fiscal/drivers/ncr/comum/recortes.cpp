// The slicers of the NCR printer's answers and of "NCRBANCO.CFG".
#include <cstdio>
#include <cstring>

#include "ncr_recortes.h"

namespace ncr {

namespace {

// Only digits and upper-case 'A' to 'F' count, so "0c04" gives -1 at its second character and
// palavra_de_status refuses it.
int valor_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decimal(const BIN8 v) {
  char t[32];
  _8toa(t, v);
  return t;
}

// Every byte of v is zeroed before _ato8 reads the text, so the parse never starts from what the
// slot already held.
void le_valor(BIN8 v, const char *texto) {
  std::memset(v, 0, sizeof(BIN8));
  _ato8(v, texto);
}

// The field stored in the slot (the text noted first), and optionally subtracted from another slot.
void guarda(BIN8 *registro, int slot, const std::string &campo, AnotaRz &anota, int subtrai_de = -1) {
  anota.campo(campo.c_str());
  le_valor(registro[slot], campo.c_str());
  // With subtrai_de, the new value is taken from that slot in place. recorta_rz61 and recorta_rz62
  // pass 5, so slot 5 ends as its starting value less every field stored this way.
  if (subtrai_de >= 0) _8subtrai(registro[subtrai_de], registro[subtrai_de], registro[slot]);
}

}  // namespace

bool palavra_de_status(const char *texto, uint16_t *palavra) {
  uint16_t v = 0;
  // Exactly four characters are read. A shorter text meets its '\0', which is not a digit, so the
  // result is false and *palavra keeps its value. Example: "0C04..." gives 0x0C04.
  for (int i = 0; i < 4; ++i) {
    const int d = texto != nullptr ? valor_hexa(texto[i]) : -1;
    if (d < 0) return false;
    v = static_cast<uint16_t>(v << 4 | d);
  }
  *palavra = v;
  return true;
}

std::string pedaco(const char *texto, int posicao, int n) {
  std::string s;
  if (texto == nullptr || posicao < 1 || n <= 0) return s;
  const size_t tamanho = std::strlen(texto);
  const size_t inicio = static_cast<size_t>(posicao - 1);
  // A start at or past the end gives an empty text. Example: pedaco("ABCDEF", 5, 4) starts at
  // index 4 and takes min(2, 4) = 2 characters, giving "EF".
  if (inicio >= tamanho) return s;
  return std::string(texto + inicio, std::min(tamanho - inicio, static_cast<size_t>(n)));
}

std::string diferenca(const char *a, const char *b) {
  BIN8 x, y, d;
  le_valor(x, a);
  le_valor(y, b);
  if (_8compara(x, y) <= 0) return "0";
  _8subtrai(d, x, y);
  return decimal(d);
}

std::string soma(const char *a, const char *b) {
  BIN8 x, y, s;
  le_valor(x, a);
  le_valor(y, b);
  _8soma(s, x, y);
  return decimal(s);
}

std::string inteiro(const char *texto) {
  BIN8 v;
  le_valor(v, texto);
  return decimal(v);
}

std::string fracao_livre(const char *dados) {
  VALOR a, b;
  _VALOR_atov(a, pedaco(dados, 1, 6).c_str());
  _VALOR_atov(b, pedaco(dados, 7, 6).c_str());
  if (_VALOR_comp(a, b) <= 0) return "0";
  // The amounts' counts of hundredths: the share of b in a, in hundredths of a percent, taken from a whole.
  auto centesimos = [](const VALOR v) {
    char texto[PVVALUE_TEXTO_EDITA];
    _VALOR_vtoa(v, texto, 2);
    long long x = 0;
    for (const char *p = texto; *p != '\0'; ++p) {
      if (*p >= '0' && *p <= '9') x = x * 10 + (*p - '0');
    }
    return texto[0] == '-' ? -x : x;
  };
  const long long ra = centesimos(a), rb = centesimos(b);
  // This keeps a zero or negative count out of the divisor.
  if (ra <= 0) return "0";
  // Example: counts of 10000 for a and 2500 for b give 2500 * 10000 / 10000 = 2500, and 1000000 -
  // 2500 = 997500. A negative b counts as 0.
  const long long livre = 1000000 - (rb < 0 ? 0 : rb) * 10000 / ra;
  VALOR v;
  char texto[24];
  std::snprintf(texto, sizeof texto, "%lld", livre);
  _VALOR_atob(v, texto);
  char saida[8];
  _VALOR_btoa(v, saida, 4);
  return saida;
}

void recorta_rz60(const char *dados, BIN8 *registro, AnotaRz &anota) {
  guarda(registro, 2, pedaco(dados, 1, 4), anota);
  guarda(registro, 0, pedaco(dados, 5, 4) + "20" + pedaco(dados, 9, 2), anota);
  guarda(registro, 3, pedaco(dados, 24, 4), anota);
  guarda(registro, 1, pedaco(dados, 28, 6), anota);
  guarda(registro, 19, pedaco(dados, 55, 6), anota);
}

void recorta_rz61(int seletor, const char *dados, BIN8 *registro, AnotaRz &anota) {
  const std::string campo = pedaco(dados, 5, 18);
  // Selector 10 sets slot 6 and copies it over slot 5, the remainder the other selectors deduct
  // from. It must come before them, because the copy overwrites any deduction already made.
  if (seletor == 10) {
    guarda(registro, 6, campo, anota);
    std::memcpy(registro[5], registro[6], sizeof(BIN8));
    return;
  }
  // A selector that is neither in the table nor 10 stores nothing and never calls anota. Each
  // selector appears once, so at most one slot is written.
  static const struct {
    int seletor, slot;
  } kSlots[] = {{1, 14}, {2, 13}, {3, 15}, {11, 17}, {12, 16}, {13, 18},
                {7, 11}, {4, 12}, {8, 7},  {5, 8},   {9, 9},   {6, 10}};
  for (const auto &s : kSlots) {
    if (s.seletor == seletor) guarda(registro, s.slot, campo, anota, 5);
  }
}

void recorta_rz62(const char *dados, BIN8 *registro, int *icms, int *iss, AnotaRz &anota) {
  const std::string tipo = pedaco(dados, 5, 1);
  // "0" counts in *iss and "1" in *icms; any other character, or an empty text, changes nothing.
  int *contagem = tipo == "0" ? iss : tipo == "1" ? icms : nullptr;
  if (contagem == nullptr || *contagem >= 20) return;
  // Example: an ICMS answer with *icms at 3 stores the rate in slot 63 and the total in slot 43,
  // deducts the total from slot 5 and leaves *icms at 4. ISS uses slots 100 and 80 onward.
  const int base_aliquota = tipo == "0" ? 100 : 60;
  const int base_total = tipo == "0" ? 80 : 40;
  guarda(registro, base_aliquota + *contagem, pedaco(dados, 6, 4), anota);
  guarda(registro, base_total + *contagem, pedaco(dados, 10, 18), anota, 5);
  ++*contagem;
}

bool linha_do_banco(const std::string &conteudo, const char *codigo, std::string *linha) {
  size_t inicio = 0;
  for (;;) {
    const size_t fim = conteudo.find('\n', inicio);
    if (fim == std::string::npos) return false;
    std::string l = conteudo.substr(inicio, fim - inicio);
    inicio = fim + 1;
    // The line is cut before the length test and the comparison. A '\r' before the line feed stays
    // part of the line.
    if (l.size() > 48) l.resize(48);
    if (l.size() < 3) continue;
    if (std::strncmp(l.c_str(), codigo, 3) == 0) {
      *linha = l;
      return true;
    }
  }
}

// Examples: "1" gives "001", "12345" gives "345" and null gives "000".
std::string codigo_do_banco(const char *banco) {
  std::string b = banco != nullptr ? banco : "";
  if (b.size() > 3) return b.substr(b.size() - 3);
  return std::string(3 - b.size(), '0') + b;
}

}  // namespace ncr
