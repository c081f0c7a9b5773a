// The cheque layouts and texts of the native printers.
#include "layout_cheque.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace nativa {

namespace {

// The banks of the built-in table, in its order.
constexpr int32_t kBancos[] = {1,   3,   4,   6,   8,   22,  27,  28,  29,  31,  33,  34,  37,  38,  39,  41,  48,  70,
                               104, 106, 151, 152, 153, 168, 215, 230, 231, 237, 244, 275, 282, 291, 294, 302, 308, 320,
                               334, 341, 344, 346, 347, 353, 356, 369, 370, 372, 376, 388, 389, 392, 394, 399, 409, 415,
                               420, 422, 424, 434, 453, 456, 472, 477, 479, 483, 487, 494, 498, 602, 605, 745, 756};
// layout_embutido searches this table linearly, and the assertion keeps its count at 71.
static_assert(sizeof kBancos / sizeof kBancos[0] == 71, "71 banks");

// Positions of the banks whose cheques differ from bank 1's (fields 1 to 17); the others print at bank 1's.
struct Posicoes {
  int32_t banco;
  int32_t campo[17];
};
// Each row's 17 values fill record fields VALOR_LINHA to ANO in enum order; row 0 (bank 1) is also
// the fallback for any bank without a row.
constexpr Posicoes kPosicoes[] = {
    {1, {2, 59, 78, 4, 12, 78, 7, 3, 78, 9, 4, 69, 12, 49, 51, 61, 77}},
    {104, {2, 59, 78, 4, 19, 78, 7, 1, 78, 9, 3, 69, 11, 52, 56, 65, 77}},
    {237, {3, 58, 77, 6, 11, 78, 8, 2, 71, 10, 3, 69, 12, 47, 51, 62, 76}},
    {291, {2, 52, 73, 5, 15, 78, 7, 2, 63, 10, 2, 67, 12, 44, 48, 57, 73}},
    {487, {2, 57, 76, 5, 24, 78, 7, 8, 70, 9, 4, 69, 12, 46, 49, 60, 76}},
};

const char *const kMeses[12] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

// Only the blank character is trimmed, at both ends; a null text or one made only of blanks gives
// "".
std::string apara(const char *t) {
  std::string s = t != nullptr ? t : "";
  const size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) return "";
  const size_t f = s.find_last_not_of(' ');
  return s.substr(i, f - i + 1);
}

// An empty text is refused, so callers can treat true as "at least one digit".
bool so_digitos(const std::string &s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// The result starts zeroed, so the TEXTO fields stay 0 and those extra texts are off. A bank in
// kBancos keeps its own code but takes bank 1's positions unless kPosicoes has a row for it. For
// example, 341 gives BANCO 341 with bank 1's positions, and 999 gives BANCO 1.
Layout layout_embutido(long banco) {
  Layout l{};
  const Posicoes *p = &kPosicoes[0];
  bool achou = false;
  for (int32_t b : kBancos) {
    if (b == banco) {
      achou = true;
      l.campo[BANCO] = b;
      break;
    }
  }
  if (!achou) l.campo[BANCO] = kBancos[0];
  for (const Posicoes &x : kPosicoes) {
    if (x.banco == l.campo[BANCO]) p = &x;
  }
  for (int i = 0; i < 17; ++i) l.campo[VALOR_LINHA + i] = p->campo[i];
  return l;
}

std::string banco_4_digitos(const char *banco) {
  // strtol reads the leading digits, so "237" gives "0237", "12345" is reduced modulo 10000 to
  // "2345", and a negative number gives "0000".
  const long n = banco != nullptr ? std::strtol(banco, nullptr, 10) : 0;
  char t[16];
  std::snprintf(t, sizeof t, "%04ld", n < 0 ? 0 : n % 10000);
  return t;
}

bool procura_linha_layout(const char *arquivo, const std::string &banco4, std::string *linha) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) return false;
  std::string l;
  // A trailing carriage return is removed so CRLF files match, and the line is cut to
  // kMaxLinhaLayout before the comparison. The first matching line wins.
  while (std::getline(f, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() > static_cast<size_t>(kMaxLinhaLayout)) l.resize(kMaxLinhaLayout);
    if (l.size() >= 4 && l.compare(0, 4, banco4) == 0) {
      *linha = l;
      return true;
    }
  }
  return false;
}

int campo_da_linha(const std::string &linha, int offset) {
  // The field must lie wholly inside the line and be two digits, so "0712" at offset 0 gives 7,
  // and "7X" or an offset past the end gives 0.
  if (offset < 0 || static_cast<size_t>(offset) + 2 > linha.size()) return 0;
  const char a = linha[static_cast<size_t>(offset)], b = linha[static_cast<size_t>(offset) + 1];
  if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b))) return 0;
  return (a - '0') * 10 + (b - '0');
}

void aplica_linha(Layout *l, const std::string &linha, int largura) {
  // Offsets of the file's fields for record fields 1 to 23; lines are L + 1, columns count from the right edge.
  struct Mapa {
    int campo, offset;
    bool linha;
  };
  static const Mapa kMapa[] = {
      {VALOR_LINHA, 12, true},      {VALOR_PRIMEIRA, 15, false},   {VALOR_ULTIMA, 17, false},
      {EXTENSO1_LINHA, 19, true},   {EXTENSO1_PRIMEIRA, 22, false}, {EXTENSO1_ULTIMA, 24, false},
      {EXTENSO2_LINHA, 26, true},   {EXTENSO2_PRIMEIRA, 29, false}, {EXTENSO2_ULTIMA, 31, false},
      {FAVORECIDO_LINHA, 33, true}, {FAVORECIDO_PRIMEIRA, 36, false}, {FAVORECIDO_ULTIMA, 38, false},
      {DATA_LINHA, 40, true},       {CIDADE_ULTIMA, 43, false},    {DIA, 45, false},
      {MES, 47, false},             {ANO, 49, false},              {TEXTO1_LINHA, 51, true},
      {TEXTO1_PRIMEIRA, 54, false}, {TEXTO1_ULTIMA, 56, false},    {TEXTO2_LINHA, 58, true},
      {TEXTO2_PRIMEIRA, 61, false}, {TEXTO2_ULTIMA, 63, false},
  };
  for (const Mapa &m : kMapa) {
    const int v = campo_da_linha(linha, m.offset);
    if (m.linha) {
      l->campo[m.campo] = v + 1;
    } else {
      const int coluna = largura - v;
      l->campo[m.campo] = coluna < 1 ? 1 : coluna;
    }
  }
}

// The text is refused when it has more than 20 characters or any non-digit. Leading zeros go, and
// two digits or fewer become cents: "5" gives "0,05". Otherwise a '.' is placed wherever the count
// of remaining integer digits is a multiple of 3, so "000123456" becomes "1.234,56" and
// "123456789" becomes "1.234.567,89".
std::string valor_em_algarismos(const char *digitos) {
  std::string d = digitos != nullptr ? digitos : "";
  if (d.size() > 20 || (!d.empty() && !so_digitos(d))) return "";
  const size_t i = d.find_first_not_of('0');
  d = i == std::string::npos ? "" : d.substr(i);
  if (d.size() <= 2) return "0," + std::string(2 - d.size(), '0') + d;
  const std::string inteiro = d.substr(0, d.size() - 2);
  std::string agrupado;
  for (size_t k = 0; k < inteiro.size(); ++k) {
    if (k > 0 && (inteiro.size() - k) % 3 == 0) agrupado += '.';
    agrupado += inteiro[k];
  }
  return agrupado + "," + d.substr(d.size() - 2);
}

// Negative widths count as 0. rfind(' ', w1) finds the last blank at index w1 or before. If there
// is none, the text is cut at w1. The blank at the break is dropped from the rest. For example,
// "CEM REAIS" with w1 5 and w2 8 gives "CEM**" and "REAIS***". Neither line is ever cut to its
// width; they are only padded.
void quebra_extenso(const std::string &extenso, int w1, int w2, std::string *linha1, std::string *linha2) {
  if (w1 < 0) w1 = 0;
  if (w2 < 0) w2 = 0;
  std::string resto;
  if (extenso.size() > static_cast<size_t>(w1)) {
    size_t p = extenso.rfind(' ', static_cast<size_t>(w1));
    if (p == std::string::npos) p = static_cast<size_t>(w1);
    *linha1 = extenso.substr(0, p);
    resto = extenso.substr(p < extenso.size() && extenso[p] == ' ' ? p + 1 : p);
  } else {
    *linha1 = extenso;
  }
  linha1->resize(static_cast<size_t>(w1) > linha1->size() ? static_cast<size_t>(w1) : linha1->size(), '*');
  *linha2 = resto;
  if (linha2->size() < static_cast<size_t>(w2)) linha2->resize(static_cast<size_t>(w2), '*');
}

const char *nome_do_mes(int mes) {
  // 13 gives 1 (JANEIRO) and 12 stays 12, but 24 gives 0, and 0 or a negative month gives null.
  if (mes > 12) mes %= 12;
  if (mes < 1) return nullptr;
  return kMeses[mes - 1];
}

// *erro stays true until every check has passed. The bank is trimmed, stripped of leading zeros
// and cut to 4 characters, so "0237" gives "237"; a bank of all zeros is refused. A value without
// a comma must have 3 to 12 digits and gets a comma before its last two, so "12345" gives
// "123,45". A value with a comma is taken as given.
std::string lista_de_campos(const char *favorecido, const char *cidade, const char *data, const char *banco,
                            const char *valor, const char *t1, const char *t2, const char *t3, bool *erro) {
  *erro = true;
  std::string b = apara(banco);
  const size_t z = b.find_first_not_of('0');
  b = z == std::string::npos ? "" : b.substr(z, 4);
  if (b.empty()) return "";
  std::string v = apara(valor);
  if (v.find(',') == std::string::npos) {
    if (!so_digitos(v) || v.size() < 3 || v.size() > 12) return "";
    v.insert(v.size() - 2, ",");
  }
  while (v.size() > 1 && v[0] == '0' && std::isdigit(static_cast<unsigned char>(v[1]))) v.erase(0, 1);
  v = v.substr(0, 13);
  const std::string d = apara(data);
  std::string data_texto;
  // An 8-character date becomes "dd/mm/yyyy". Any other is padded with blanks to six and given the
  // century "20", so "251223" gives "25/12/2023".
  if (d.size() == 8) {
    data_texto = d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4, 4);
  } else {
    const std::string seis = (d + "      ").substr(0, 6);
    data_texto = seis.substr(0, 2) + "/" + seis.substr(2, 2) + "/20" + seis.substr(4, 2);
  }
  const std::string campos[] = {b,
                                v,
                                data_texto,
                                apara(favorecido).substr(0, 40),
                                apara(cidade).substr(0, 30),
                                apara(t1).substr(0, 30),
                                apara(t2).substr(0, 30),
                                apara(t3).substr(0, 30)};
  std::string lista;
  // Each non-empty field is preceded by '|', so the list begins with '|'. An empty name, city or
  // extra text leaves no cell at all.
  for (const std::string &c : campos) {
    if (!c.empty()) lista += "|" + c;
  }
  *erro = false;
  return lista;
}

}  // namespace nativa
