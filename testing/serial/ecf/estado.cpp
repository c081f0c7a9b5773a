// The serial simulator's state: the state model of the vendor simulators under it (this file is the layer the
// model asks for), the printer's clock against the wall clock, the day, the tape and fiscal memories, the
// per-rate totals of a closed receipt, and the state file.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "simecf_codec.h"

namespace simecf {

// The function-local static is initialised once, even if several threads call this for the first
// time at the same moment.
Estado &estado_global() {
  static Estado *e = new Estado();  // lives as long as the process: the engine's thread may outlast statics
  return *e;
}

}  // namespace simecf

namespace simnucleo {

// The vendor state model works directly on the ecf member of the single global Estado.
SIMECF_ESTADO &estado() { return simecf::estado_global().ecf; }

const Camada &camada() {
  // The serial codecs answer with their own status in every frame: nothing is kept between vendor calls.
  static const Camada c = {[] {}, [] {}, [](const unsigned char *) {}, [](const char *) { return false; }};
  return c;
}

}  // namespace simnucleo

namespace simecf {

namespace {

// The printer's time in seconds is the wall-clock value divided by 1000 plus deslocamento, turned
// into local calendar fields.
std::tm tm_da_impressora(const Estado &e) {
  const std::time_t t = static_cast<std::time_t>(agora_fiscal_ms() / 1000 + e.deslocamento);
  std::tm r{};
  localtime_r(&t, &r);
  return r;
}

// Writes three two-digit pairs and a terminator, so destino needs 7 bytes. Each value is reduced
// modulo 100, and the +100 keeps negative values in range. For example, 7, 3, 2024 gives "070324".
void texto2(char *destino, int a, int b, int c) {
  const int v[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const int x = (v[i] % 100 + 100) % 100;
    destino[2 * i] = static_cast<char>('0' + x / 10);
    destino[2 * i + 1] = static_cast<char>('0' + x % 10);
  }
  destino[6] = '\0';
}

// Rate index (from 0) or fixed totalizer of a tax code as the codecs receive it: "T01", "T1", "01", "S02", "F1",
// "FS1", "I", "NS"... Blanks are ignored. -1 when it names neither.
struct Destino {
  int aliquota = -1;
  int fixo = -1;
};

// Blanks are removed and letters are upper-cased. The two-letter names are tried before their
// one-letter prefixes, so "FS1" matches FS rather than F. A fixed name may be followed by one
// digit at most. Otherwise the code takes an optional T or S and then digits only: "T01" gives 1,
// so index 0, while "T", "T0" and "X1" name nothing.
Destino destino_do_codigo(const char *codigo) {
  std::string c;
  for (const char *p = codigo; *p != '\0'; ++p) {
    if (*p != ' ') c += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  }
  Destino d;
  static const struct {
    const char *nome;
    int fixo;
  } kFixos[] = {{"FS", SIMECF_FS}, {"IS", SIMECF_IS}, {"NS", SIMECF_NS}, {"F", SIMECF_F}, {"I", SIMECF_I}, {"N", SIMECF_N}};
  for (const auto &f : kFixos) {
    const size_t n = std::strlen(f.nome);
    if (c.compare(0, n, f.nome) == 0 && (c.size() == n || (c.size() == n + 1 && std::isdigit(static_cast<unsigned char>(c[n]))))) {
      d.fixo = f.fixo;
      return d;
    }
  }
  size_t i = (!c.empty() && (c[0] == 'T' || c[0] == 'S')) ? 1 : 0;
  if (i >= c.size()) return d;
  int n = 0;
  for (; i < c.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(c[i]))) return d;
    n = n * 10 + (c[i] - '0');
  }
  if (n >= 1) d.aliquota = n - 1;
  return d;
}

}  // namespace

// Converts tm to calendar values: the month is 1 to 12 and the year is the full year.
void relogio(const Estado &e, int *dia, int *mes, int *ano, int *hora, int *minuto, int *segundo) {
  const std::tm t = tm_da_impressora(e);
  *dia = t.tm_mday;
  *mes = t.tm_mon + 1;
  *ano = t.tm_year + 1900;
  *hora = t.tm_hour;
  *minuto = t.tm_min;
  *segundo = t.tm_sec;
}

// mktime normalises out-of-range fields and, with tm_isdst set to -1, decides daylight saving
// itself. The offset is the target minus the current wall second, so the clock keeps running from
// the time that was set. On failure the offset is left unchanged.
void acerta_relogio(Estado &e, int dia, int mes, int ano, int hora, int minuto, int segundo) {
  std::tm t{};
  t.tm_mday = dia;
  t.tm_mon = mes - 1;
  t.tm_year = ano - 1900;
  t.tm_hour = hora;
  t.tm_min = minuto;
  t.tm_sec = segundo;
  t.tm_isdst = -1;
  const std::time_t alvo = std::mktime(&t);
  if (alvo != static_cast<std::time_t>(-1)) e.deslocamento = static_cast<int64_t>(alvo) - agora_fiscal_ms() / 1000;
}

// The day is open when a movement date is set (neither "000000" nor empty) and no reduction Z has
// been done yet.
bool dia_aberto(const Estado &e) {
  return std::strcmp(e.ecf.data_movimento, "000000") != 0 && e.ecf.data_movimento[0] != '\0' && e.ecf.z_feita == 0;
}

// Both dates are DDMMYY text written by texto2. A day still open under an older date than today's
// needs its reduction.
bool reducao_pendente(const Estado &e) { return dia_aberto(e) && std::strcmp(e.ecf.data_movimento, e.ecf.data) != 0; }

// The date and time text is refreshed first, because the pending check at the end compares against
// data.
void antes_do_comando(Estado &e) {
  int dia, mes, ano, hora, minuto, segundo;
  relogio(e, &dia, &mes, &ano, &hora, &minuto, &segundo);
  texto2(e.ecf.data, dia, mes, ano);
  texto2(e.ecf.hora, hora, minuto, segundo);
  simnucleo::vira_o_dia();
  e.ecf.z_pendente = reducao_pendente(e) ? 1 : 0;
}

// Printed text goes onto the tape as one Documento per COO. Text from a command that keeps the
// same COO is appended to the last document. The buffer is then cleared so the next command does
// not copy it again.
void depois_do_comando(Estado &e) {
  SIMECF_ESTADO &m = e.ecf;
  if (m.tam_impresso > 0) {
    if (e.fita.empty() || e.fita.back().coo != m.coo) {
      Documento d;
      d.coo = m.coo;
      d.data = m.data;
      d.hora = m.hora;
      e.fita.push_back(d);
    }
    e.fita.back().texto.append(m.impresso, static_cast<size_t>(m.tam_impresso));
    m.tam_impresso = 0;
    m.impresso[0] = '\0';
  }
  const SIMECF_REDUCAO &z = m.leituras.ultima;
  // A reduction joins the fiscal memory only when its CRZ is new. This keeps repeated calls from
  // adding the same Z twice.
  if (z.crz != 0 && (e.memoria_fiscal.empty() || e.memoria_fiscal.back().crz != z.crz)) e.memoria_fiscal.push_back(z);
}

// The per-command print time is used when one is set; otherwise the default applies.
int64_t tempo_de_impressao(const Estado &e, const std::string &comando) {
  const auto it = e.impressao_ms.find(comando);
  return it != e.impressao_ms.end() ? it->second : e.impressao_padrao_ms;
}

// Adds the net value (total minus discount plus surcharge) of each item that was not cancelled to
// its fixed totalizer or rate. Codes that name no totalizer, or a rate past n_aliquotas, are
// skipped. Each call adds again, so calling it twice for one receipt counts the items twice.
void apura_cupom(Estado &e) {
  SIMECF_ESTADO &m = e.ecf;
  for (int i = 0; i < m.n_itens; ++i) {
    const SIMECF_ITEM &it = m.itens[i];
    if (it.cancelado != 0) continue;
    const int64_t valor = it.total - it.desconto + it.acrescimo;
    const Destino d = destino_do_codigo(it.aliquota);
    if (d.fixo >= 0) {
      m.leituras.fixos[d.fixo] += valor;
    } else if (d.aliquota >= 0 && d.aliquota < m.n_aliquotas) {
      m.aliquotas[d.aliquota].total += valor;
    }
  }
}

// ---- State file -------------------------------------------------------------------------------------------
// Same build only: the state model is written as it lies in memory.

namespace {

constexpr char kMagica[8] = {'S', 'I', 'M', 'E', 'C', 'F', '1', '\n'};

// Writes a 32-bit length in native byte order, followed by the raw bytes.
void grava_texto(std::ofstream &f, const std::string &s) {
  const uint32_t n = static_cast<uint32_t>(s.size());
  f.write(reinterpret_cast<const char *>(&n), sizeof n);
  f.write(s.data(), n);
}

// Lengths over 64 MiB are rejected before any memory is reserved.
bool le_texto(std::ifstream &f, std::string *s) {
  uint32_t n = 0;
  if (!f.read(reinterpret_cast<char *>(&n), sizeof n) || n > (64u << 20)) return false;
  s->resize(n);
  return static_cast<bool>(f.read(&(*s)[0], n));
}

// Copies the raw object bytes, so it only suits types that can be copied byte for byte.
template <typename T>
void grava(std::ofstream &f, const T &v) {
  f.write(reinterpret_cast<const char *>(&v), sizeof v);
}

template <typename T>
bool le(std::ifstream &f, T *v) {
  return static_cast<bool>(f.read(reinterpret_cast<char *>(v), sizeof *v));
}

}  // namespace

// The field order here must match le_estado exactly. Writing the size of ecf lets a reader built
// with a different layout reject the file.
bool grava_estado(const Estado &e, const std::string &arquivo) {
  std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(kMagica, sizeof kMagica);
  grava(f, static_cast<uint32_t>(sizeof e.ecf));
  grava(f, e.ecf);
  grava(f, static_cast<uint32_t>(e.memoria_fiscal.size()));
  for (const SIMECF_REDUCAO &z : e.memoria_fiscal) grava(f, z);
  grava(f, static_cast<uint32_t>(e.fita.size()));
  for (const Documento &d : e.fita) {
    grava(f, d.coo);
    grava_texto(f, d.data);
    grava_texto(f, d.hora);
    grava_texto(f, d.texto);
  }
  grava(f, e.deslocamento);
  grava(f, e.sensores);
  grava(f, static_cast<uint32_t>(e.impressao_ms.size()));
  for (const auto &p : e.impressao_ms) {
    grava_texto(f, p.first);
    grava(f, p.second);
  }
  grava(f, e.impressao_padrao_ms);
  grava(f, static_cast<uint32_t>(e.registros.size()));
  for (const auto &p : e.registros) {
    grava_texto(f, p.first);
    grava_texto(f, p.second);
  }
  return static_cast<bool>(f);
}

// The magic and the ecf size are checked before anything is allocated. The count limits keep a
// damaged count from causing huge resizes.
bool le_estado(Estado &e, const std::string &arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  char magica[sizeof kMagica];
  uint32_t tam = 0;
  if (!f || !f.read(magica, sizeof magica) || std::memcmp(magica, kMagica, sizeof magica) != 0 || !le(f, &tam) ||
      tam != sizeof e.ecf) {
    return false;
  }
  // Read whole into a copy first: a damaged file leaves the printer as it was.
  std::unique_ptr<Estado> novo(new Estado());
  uint32_t n = 0;
  if (!le(f, &novo->ecf) || !le(f, &n) || n > 100000) return false;
  novo->memoria_fiscal.resize(n);
  for (SIMECF_REDUCAO &z : novo->memoria_fiscal) {
    if (!le(f, &z)) return false;
  }
  if (!le(f, &n) || n > 1000000) return false;
  novo->fita.resize(n);
  for (Documento &d : novo->fita) {
    if (!le(f, &d.coo) || !le_texto(f, &d.data) || !le_texto(f, &d.hora) || !le_texto(f, &d.texto)) return false;
  }
  if (!le(f, &novo->deslocamento) || !le(f, &novo->sensores) || !le(f, &n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    std::string k;
    int64_t v = 0;
    if (!le_texto(f, &k) || !le(f, &v)) return false;
    novo->impressao_ms[k] = v;
  }
  if (!le(f, &novo->impressao_padrao_ms) || !le(f, &n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    std::string k, v;
    if (!le_texto(f, &k) || !le_texto(f, &v)) return false;
    novo->registros[k] = v;
  }
  // The members are copied only after every read has succeeded.
  e.ecf = novo->ecf;
  e.memoria_fiscal = std::move(novo->memoria_fiscal);
  e.fita = std::move(novo->fita);
  e.deslocamento = novo->deslocamento;
  e.sensores = novo->sensores;
  e.impressao_ms = std::move(novo->impressao_ms);
  e.impressao_padrao_ms = novo->impressao_padrao_ms;
  e.registros = std::move(novo->registros);
  return true;
}

}  // namespace simecf
