// The simulated KQV printer's fiscal-memory and tape-memory readings as lines.
#include "kqv_leituras.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "kqv_quadro.h"

namespace simecf {
namespace kqv {

namespace {

// Reads exactly n digits from position de into *v, failing on the first missing or non-digit
// character, e.g. "0712" from 0 with n 2 gives 7.
bool digitos(const std::string &t, size_t de, size_t n, int *v) {
  *v = 0;
  for (size_t i = de; i < de + n; ++i) {
    if (i >= t.size() || t[i] < '0' || t[i] > '9') return false;
    *v = *v * 10 + (t[i] - '0');
  }
  return true;
}

// The day is the last two digits of yyyymmdd, the month the two before and the year the rest, cut
// to four digits.
std::string data_texto(long aaaammdd) {
  char t[40];
  std::snprintf(t, sizeof t, "%02ld/%02ld/%04ld", aaaammdd % 100, aaaammdd / 100 % 100, aaaammdd / 10000 % 10000);
  return t;
}

// Both ends are inclusive; a range that starts past its end matches nothing.
bool dentro(const Faixa &f, long v) { return v >= f.inicio && v <= f.fim; }

}  // namespace

bool data_do_argumento(const std::string &t, long *aaaammdd) {
  int dia = 0, mes = 0, ano = 0;
  // The slashes must stand at positions 2 and 5, and two-digit years become 2000 to 2099.
  if (t.size() != 8 && t.size() != 10) return false;
  if (t[2] != '/' || t[5] != '/' || !digitos(t, 0, 2, &dia) || !digitos(t, 3, 2, &mes) ||
      !digitos(t, 6, t.size() - 6, &ano)) {
    return false;
  }
  if (t.size() == 8) ano += 2000;
  // The day is checked only against 1 to 31, whatever the month; the year is not checked at all.
  if (dia < 1 || dia > 31 || mes < 1 || mes > 12) return false;
  *aaaammdd = ano * 10000L + mes * 100L + dia;
  return true;
}

long data_do_estado(const std::string &ddmmyy) {
  int dia = 0, mes = 0, ano = 0;
  // Bad input gives 0, which a date range only matches when it starts at 0 or below.
  if (!digitos(ddmmyy, 0, 2, &dia) || !digitos(ddmmyy, 2, 2, &mes) || !digitos(ddmmyy, 4, 2, &ano)) return 0;
  return (2000 + ano) * 10000L + mes * 100L + dia;
}

std::vector<std::string> leitura_mf(const Estado &e, const Faixa &f, bool simplificada) {
  std::vector<std::string> v;
  v.push_back(simplificada ? "LEITURA DA MEMORIA FISCAL SIMPLIFICADA" : "LEITURA DA MEMORIA FISCAL");
  v.push_back(std::string("ECF: ") + e.ecf.numero_serie);
  char t[160];
  if (f.por_data) {
    v.push_back("PERIODO: " + data_texto(f.inicio) + " A " + data_texto(f.fim));
  } else {
    std::snprintf(t, sizeof t, "CRZ: %04ld A %04ld", f.inicio, f.fim);
    v.push_back(t);
  }
  for (const SIMECF_REDUCAO &z : e.memoria_fiscal) {
    // Reductions keep the order of memoria_fiscal and are filtered by date or by CRZ.
    if (!dentro(f, f.por_data ? data_do_estado(z.data) : z.crz)) continue;
    // The printer keeps its texts in ISO-8859-1.
    std::snprintf(t, sizeof t, "REDU\xC7\xC3O Z CRZ:%04d COO:%06d DATA:%s", static_cast<int>(z.crz),
                  static_cast<int>(z.coo), data_texto(data_do_estado(z.data)).c_str());
    v.push_back(t);
    // The simplified reading keeps only the heading line of each reduction.
    if (simplificada) continue;
    v.push_back("  VENDA BRUTA: " + moeda(z.venda_bruta));
    v.push_back("  GT: " + moeda(z.grande_total));
    for (int i = 0; i < z.n_aliquotas; ++i) {
      // Rates are in hundredths: index 0, no issqn, percentual 1800 and total 1234 give "  T01
      // 18,00%: 12,3400".
      std::snprintf(t, sizeof t, "  %s%02d %d,%02d%%: %s", z.aliquotas[i].issqn != 0 ? "S" : "T", i + 1,
                    static_cast<int>(z.aliquotas[i].percentual / 100), static_cast<int>(z.aliquotas[i].percentual % 100),
                    moeda(z.aliquotas[i].total).c_str());
      v.push_back(t);
    }
  }
  v.push_back("FIM DA LEITURA");
  return v;
}

std::vector<std::string> leitura_mfd(const Estado &e, const Faixa &f) {
  std::vector<std::string> v;
  v.push_back("LEITURA DA FITA DETALHE");
  v.push_back(std::string("MFD: ") + e.ecf.documentos.serie_mfd);
  for (const Documento &d : e.fita) {
    if (!dentro(f, f.por_data ? data_do_estado(d.data) : d.coo)) continue;
    char t[64];
    // Zeros pad the time and six characters cut it, so "1230" prints as 12:30:00.
    const std::string h = (d.hora + "000000").substr(0, 6);
    std::snprintf(t, sizeof t, "COO:%06d %s %.2s:%.2s:%.2s", static_cast<int>(d.coo),
                  data_texto(data_do_estado(d.data)).c_str(), h.c_str(), h.c_str() + 2, h.c_str() + 4);
    v.push_back(t);
    for (const std::string &l : linhas_de(d.texto)) v.push_back(l);
  }
  v.push_back("FIM DA LEITURA");
  return v;
}

std::vector<std::string> linhas_de(const std::string &texto) {
  std::vector<std::string> v;
  size_t i = 0;
  // A final line feed adds no empty line and an empty text gives none, but "a\n\nb" gives "a", "",
  // "b".
  while (i < texto.size()) {
    const size_t fim = texto.find('\n', i);
    v.push_back(texto.substr(i, fim == std::string::npos ? std::string::npos : fim - i));
    if (fim == std::string::npos) break;
    i = fim + 1;
  }
  return v;
}

}  // namespace kqv
}  // namespace simecf
