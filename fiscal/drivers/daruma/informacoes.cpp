// The numbered information query (ECFIF_le_info_modo) over the information cache, the tax positions it walks
// (ECFIF_le_tributacao), and the names of the payment forms and non-fiscal kinds.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "daruma_internal.h"
#include "pvalloc.h"
#include "pvfpbase.h"
#include "recortes.h"

namespace daruma {

namespace {

// Returned by responde for any code that has no case in its switch and lies outside 200 to 229 and
// 250 to 279.
constexpr int kNaoServido = ECFIF_NAO_SUPORTADO;
// Returned by tributacao for positions outside 0 to 21 and by le_nome for entries outside 0 to 19,
// and so it also ends the walk in total_da_aliquota when the position after 21 is asked.
constexpr int kForaDaTabela = 19;
// Upper limit on the width in le_indice, so that the width plus its terminator fits the 256-byte
// buffers.
constexpr int kMaiorResposta = 255;
// Positions 0 to 15 are sliced from index 125 and may be kept in the cache; positions 16 to 21 are
// the fixed totalizers in tributacao.
constexpr int kPosicoesAliquotas = 16;
// Size of a tax record: byte 0 holds the kind, bytes 1 to 6 hold the name and its terminator, and
// bytes 7 to 12 hold the percentage text and its terminator.
constexpr int kTamTributacao = 13;

// The snapshot the counters and totals are answered from until a renewed query: each index as it was read.
#pragma pack(push, 1)
struct Cache {
  // One LIDO_* bit per area, set only after that area was loaded without failure; a cleared bit
  // makes the next request read the printer again.
  uint8_t lidos;                 // LIDO_*
  char contadores[11];           // index 20
  char coos[66];                 // index 21
  char outros[24];               // index 22
  char icms[39];                 // index 4
  char iss[39];                  // index 5
  char totais[364];              // index 3
  // Byte 0 of each row is the "already read" flag and is cleared when the cache is zeroed; bytes 1
  // to 13 hold a copy of the record that tributacao built.
  uint8_t aliquotas[kPosicoesAliquotas][1 + kTamTributacao];   // byte 0: 1 once read
};
#pragma pack(pop)
// The sums check the packed layout: 1+11+66+24+39+39+364 = 544, and 16 rows of 14 bytes = 224,
// which gives 768 in all.
static_assert(sizeof(Cache) == 768 && offsetof(Cache, contadores) == 1 && offsetof(Cache, coos) == 12 &&
                  offsetof(Cache, outros) == 78 && offsetof(Cache, icms) == 102 && offsetof(Cache, iss) == 141 &&
                  offsetof(Cache, totais) == 180 && offsetof(Cache, aliquotas) == 544,
              "information cache");

// A single bit covers indexes 4 and 5 because totais_de_ajustes loads them together.
enum : uint8_t { LIDO_20 = 0x01, LIDO_21 = 0x02, LIDO_22 = 0x04, LIDO_4_5 = 0x08, LIDO_3 = 0x10 };

// Allocated on first use by cache() and released by libera_cache.
Cache *g_cache = nullptr;

// Returns nullptr when the allocation fails, and callers turn that into FALHA_CACHE; a new cache
// is zeroed, so no area counts as read and no rate row as present.
Cache *cache() {
  if (g_cache != nullptr) return g_cache;
  if (ZALLOC_alocou(&g_cache, sizeof(Cache)) == 0) return nullptr;
  std::memset(g_cache, 0, sizeof(Cache));
  return g_cache;
}

// An area filled to its full width has no terminator, so strnlen limits the text to the area; for
// example, an 11-character answer of index 20 fills all of contadores.
std::string de_area(const char *area, size_t tamanho) { return std::string(area, strnlen(area, tamanho)); }

// A start past the end gives an empty string instead of the exception from substr; a length that
// runs past the end is cut by substr.
std::string trecho(const std::string &s, size_t pos, size_t n) { return pos < s.size() ? s.substr(pos, n) : ""; }

// 24 characters hold the 20 digits of the largest uint64_t and the terminator.
std::string decimal(uint64_t v) {
  char t[24];
  std::snprintf(t, sizeof t, "%" PRIu64, v);
  return t;
}

// One index read and filtered (or adjusted) at its width.
int le_indice(int indice, int largura, bool ajustado, std::string *s) {
  char bruto[kMaiorResposta + 1];
  // The buffer passed to le_informacao is largura+1, which is at most 256, the size of bruto.
  if (largura > kMaiorResposta) largura = kMaiorResposta;
  // When the read fails its code is returned unchanged and *s is left as it was.
  const int r = le_informacao(bruto, largura + 1, indice, -1);
  if (r != 0) return r;
  char texto[kMaiorResposta + 1];
  if (ajustado) {
    fpcomum::copia_texto_ajustado(texto, bruto, largura);
  } else {
    filtra_texto(texto, bruto, largura);
  }
  *s = texto;
  return 0;
}

// An index into its cache area, read until it repeats vezes times (once when vezes is 1).
int carrega(char *area, int largura, int indice, int vezes) {
  constexpr int kMaiorArea = 364;
  // 364 is the widest area (totais), so largura+1 always fits bruto and texto.
  if (largura > kMaiorArea) largura = kMaiorArea;
  char bruto[kMaiorArea + 1];
  // Reads that must repeat go through le_info_com_repeticao; a single read uses le_informacao.
  const int r = vezes > 1 ? le_info_com_repeticao(bruto, largura + 1, indice, kModoLogRepeticao, vezes, kPausaRepeticao)
                          : le_informacao(bruto, largura + 1, indice, -1);
  if (r != 0) return r;
  char texto[kMaiorArea + 1];
  filtra_texto(texto, bruto, largura);
  // The area is zeroed to its width before the copy, so a shorter answer leaves zeros behind it,
  // and de_area stops at those zeros; when the read fails the area keeps its earlier content.
  std::memset(area, 0, static_cast<size_t>(largura));
  std::memcpy(area, texto, std::strlen(texto));
  return 0;
}

// The cached answer of index 20, 21 or 22 (read on first need).
int contadores(int indice, std::string *s) {
  // Any index other than 20 or 21 falls through to the area of index 22.
  Cache *c = cache();
  if (c == nullptr) return FALHA_CACHE;
  struct Area {
    uint8_t bit;
    char *area;
    int largura, vezes;
  };
  // Index 20 takes 11 characters with 2 reads, index 21 takes 66 with 5, and index 22 takes 24
  // with 2.
  const Area a = indice == 20 ? Area{LIDO_20, c->contadores, 11, 2}
                 : indice == 21 ? Area{LIDO_21, c->coos, 66, 5}
                                : Area{LIDO_22, c->outros, 24, 2};
  // The bit is set only after a load that did not fail, so a failed load is tried again on the
  // next request.
  if ((c->lidos & a.bit) == 0) {
    const int r = carrega(a.area, a.largura, indice, a.vezes);
    if (r != 0) return r;
    c->lidos |= a.bit;
  }
  *s = de_area(a.area, static_cast<size_t>(a.largura));
  return 0;
}

// A slice of the cached answer; for example, contador(21, 6, 6) gives characters 6 to 11 of index
// 21.
int contador(int indice, size_t pos, size_t n, std::string *s) {
  std::string t;
  const int r = contadores(indice, &t);
  if (r == 0) *s = trecho(t, pos, n);
  return r;
}

int totais_de_ajustes(std::string *icms, std::string *iss) {
  Cache *c = cache();
  if (c == nullptr) return FALHA_CACHE;
  // The bit is set only when both loads succeed, so if index 5 fails, index 4 is read again the
  // next time as well.
  if ((c->lidos & LIDO_4_5) == 0) {
    int r = carrega(c->icms, 39, 4, 1);
    if (r == 0) r = carrega(c->iss, 39, 5, 1);
    if (r != 0) return r;
    c->lidos |= LIDO_4_5;
  }
  *icms = de_area(c->icms, 39);
  *iss = de_area(c->iss, 39);
  return 0;
}

// Field k of the totals table (index 3), 13 characters.
int total(int campo, std::string *s) {
  Cache *c = cache();
  if (c == nullptr) return FALHA_CACHE;
  if ((c->lidos & LIDO_3) == 0) {
    const int r = carrega(c->totais, 364, 3, 1);
    if (r != 0) return r;
    c->lidos |= LIDO_3;
  }
  *s = trecho(de_area(c->totais, 364), static_cast<size_t>(13 * campo), 13);
  return 0;
}

// The 13-digit amount k (0 to 2) of each of indexes 4 and 5, added (either or both).
int soma_de_ajustes(int k, bool com_icms, bool com_iss, std::string *s) {
  std::string icms, iss;
  const int r = totais_de_ajustes(&icms, &iss);
  if (r != 0) return r;
  uint64_t soma = 0;
  // k selects characters 13*k to 13*k+12 of each answer; for example, k=2 adds the amounts at
  // characters 26 to 38.
  if (com_icms) soma += numero(trecho(icms, static_cast<size_t>(13 * k), 13).c_str());
  if (com_iss) soma += numero(trecho(iss, static_cast<size_t>(13 * k), 13).c_str());
  *s = decimal(soma);
  return 0;
}

// Declared here because total_da_aliquota calls it before its definition.
int tributacao(int posicao, uint8_t *registro, bool do_cache);

// The total of the rate position sought: the n-th position of kind 0 (ICMS, by its number) or of kind 20 (ISS,
// counting from 0); a failing position read ends the walk.
int total_da_aliquota(int tipo, int n, std::string *s) {
  // For kind 0, only position n itself can match, so if that position holds another kind the walk
  // runs on to position 22 and returns kForaDaTabela. For kind 20, the n-th match is counted: with
  // ISS at positions 3 and 7, n=1 gives total(7). The fixed kinds 4 to 26 never match either kind.
  int vistas = 0;
  for (int posicao = 0;; ++posicao) {
    uint8_t registro[kTamTributacao];
    const int r = tributacao(posicao, registro, true);
    if (r != 0) return r;
    if (registro[0] != tipo) continue;
    if (tipo == 0 ? posicao == n : vistas++ == n) return total(posicao, s);
  }
}

// Date and time "ddmmyyyyhhmmss" as "yyyymmddhhmmss".
std::string data_invertida(const std::string &t) {
  // Characters 4 to 7, then 2 to 3, then 0 to 1, then 8 to 13.
  return trecho(t, 4, 4) + trecho(t, 2, 2) + trecho(t, 0, 2) + trecho(t, 8, 6);
}

std::string codigo_do_modelo() {
  // Indexed by the model number 1 to 10, so entry 0 is never chosen; models 9 and 10 share a code.
  static const char *const kCodigos[] = {"00", "02", "08", "09", "10", "11", "12", "13", "14", "15", "15"};
  const int32_t m = modelo();
  return m >= 1 && m <= 10 ? kCodigos[m] : "00";
}

std::string codigo_do_firmware(const std::string &f) {
  struct Versao {
    const char *firmware, *codigo;
  };
  // The firmware text must match exactly; any other text gives "00".
  static const Versao kVersoes[] = {{"010000", "01"}, {"010100", "01"}, {"010200", "02"},
                                    {"010300", "03"}, {"010400", "04"}, {"010500", "05"}};
  for (const Versao &v : kVersoes) {
    if (f == v.firmware) return v.codigo;
  }
  return "00";
}

// Maps a numbered information code to index reads, to cached slices or to fixed answers, and
// returns the read's failure code as it is.
int responde(int codigo, std::string *s) {
  std::string t;
  int r = 0;
  switch (codigo) {
    case 1: return le_indice(47, 12, false, s);
    case 2: return le_indice(48, 13, false, s);
    case 3: return le_indice(49, 12, false, s);
    case 20: case 70: case 21: {
      char bruto[24];
      const bool gt = codigo == 21;
      // Code 21 reads index 1 with 5 repeats; codes 20 and 70 read index 2 with 2 repeats; in each
      // case the answer is filtered to 18 characters.
      r = le_info_com_repeticao(bruto, 19, gt ? 1 : 2, kModoLogRepeticao, gt ? 5 : 2, kPausaRepeticao);
      if (r != 0) return r;
      char texto[24];
      filtra_texto(texto, bruto, 18);
      *s = texto;
      return 0;
    }
    case 22: {
      std::string gt, inicial;
      r = le_indice(1, 18, false, &gt);
      if (r == 0) r = le_indice(2, 18, false, &inicial);
      if (r != 0) return r;
      const uint64_t a = numero(gt.c_str()), b = numero(inicial.c_str());
      *s = decimal(a > b ? a - b : 0);
      return 0;
    }
    case 30: return le_indice(109, 1, false, s);
    case 31: return le_indice(107, 3, false, s);
    case 32: return le_indice(78, 20, false, s);
    case 33: return le_indice(80, 20, false, s);
    case 34: case 38: return le_indice(81, 20, false, s);
    case 35: *s = "1"; return 0;
    case 36: *s = "DR"; return 0;
    case 37: *s = "_"; return 0;
    case 39: {
      char bruto[32];
      // The unfiltered text of index 78 at 21 characters; the answer is its character at offset
      // 20, or empty when the text is shorter.
      r = le_informacao(bruto, 22, 78, -1);
      if (r == 0) *s = std::strlen(bruto) > 20 ? std::string(1, bruto[20]) : "";
      return r;
    }
    case 40:
      r = le_indice(83, 6, false, &t);
      // Six characters "abcdef" become "ab.cd.ef".
      if (r == 0) *s = trecho(t, 0, 2) + "." + trecho(t, 2, 2) + "." + trecho(t, 4, 2);
      return r;
    case 41: case 47:
      r = le_indice(codigo == 41 ? 85 : 93, 14, false, &t);
      if (r == 0) *s = data_invertida(t);
      return r;
    case 42: return le_indice(94, 2, false, s);
    case 43: return le_indice(90, 20, true, s);
    case 44: return le_indice(91, 20, true, s);
    case 45: return le_indice(87, 48, true, s);
    case 46: return le_indice(89, 96, true, s);
    case 49: {
      r = le_indice(103, 5, false, &t);
      if (r != 0) return r;
      const uint64_t livre = numero(t.c_str());
      *s = decimal(10000 - (livre > 10000 ? 10000 : livre));
      return 0;
    }
    case 51:
      r = contador(21, 0, 6, s);
      // A withdrawal or supply kept open by the driver takes the next number when it reaches the printer.
      if (r == 0 && movimento_de_caixa()) {
        *s = decimal(numero(s->c_str()) + 1);
        log(LOG_ENTRADA, "COO incrementado=%s.", s->c_str());
      }
      return r;
    case 52: {
      r = contador(21, 6, 6, s);
      if (r == 0) {
        *s = decimal(numero(s->c_str()) + 1);
        return 0;
      }
      char coo[16];
      // When the counter read fails, the value comes from le_coo_inicial; if that fails too, the
      // counter's failure code is returned.
      if (le_coo_inicial(coo) != 0) return r;
      *s = coo;
      return 0;
    }
    case 53:
      r = contador(20, 3, 4, s);
      // Characters 3 to 6 of index 20, plus one while rz_pendente is not zero.
      if (r == 0 && rz_pendente != 0) *s = decimal(numero(s->c_str()) + 1);
      return r;
    case 54: return contador(22, 8, 4, s);
    case 55: return contador(20, 0, 3, s);
    case 56: return contador(21, 24, 6, s);
    case 57: return contador(21, 12, 6, s);
    case 58: return contador(21, 42, 6, s);
    case 59: return le_indice(45, 4, false, s);
    case 61: *s = "08"; return 0;
    case 62: *s = codigo_do_modelo(); return 0;
    case 63:
      r = le_indice(83, 6, false, &t);
      if (r == 0) *s = codigo_do_firmware(t);
      return r;
    case 64: return le_indice(92, 20, true, s);
    case 65: *s = modelo() == 10 ? "1" : "0"; return 0;
    case 100: return total(16, s);
    case 110: return total(18, s);
    case 120: return total(20, s);
    // The hundreds digit picks the field: 300 gives field 2, 330 field 0 and 360 field 1. The 9xx
    // codes add only index 5.
    case 300: return soma_de_ajustes(2, true, true, s);
    case 330: return soma_de_ajustes(0, true, true, s);
    case 360: return soma_de_ajustes(1, true, true, s);
    case 900: return soma_de_ajustes(2, false, true, s);
    case 930: return soma_de_ajustes(0, false, true, s);
    case 960: return soma_de_ajustes(1, false, true, s);
    default: break;
  }
  // Codes 200 to 229 ask for ICMS position codigo-200, and 250 to 279 ask for the (codigo-250)-th
  // ISS position.
  if (codigo >= 200 && codigo <= 229) return total_da_aliquota(0, codigo - 200, s);
  if (codigo >= 250 && codigo <= 279) return total_da_aliquota(20, codigo - 250, s);
  return kNaoServido;
}

int le_info_uma_vez(char *texto, int codigo, int modo) {
  // The common layer receives responde together with the connection call and libera_cache.
  return fpcomum::le_info_respondida(texto, codigo, modo, &conecta, &libera_cache, &responde);
}

// Positions 0 to 15 from index 125 (kept in the cache when asked), the fixed totalizers after them.
int tributacao(int posicao, uint8_t *registro, bool do_cache) {
  struct Fixo {
    uint8_t tipo;
    const char *nome;
  };
  static const Fixo kFixos[] = {{4, "F1"}, {5, "I1"}, {6, "N1"}, {24, "FS1"}, {25, "IS1"}, {26, "NS1"}};
  std::memset(registro, 0, kTamTributacao);
  // The fixed totalizers are answered before the range check and without a read; for example,
  // position 19 gives kFixos[3], which is kind 24 and "FS1" at 00.00.
  if (posicao >= kPosicoesAliquotas && posicao <= 21) {
    const Fixo &f = kFixos[posicao - kPosicoesAliquotas];
    registro[0] = f.tipo;
    std::strcpy(reinterpret_cast<char *>(registro + 1), f.nome);
    std::strcpy(reinterpret_cast<char *>(registro + 7), "00.00");
    return 0;
  }
  if (posicao < 0 || posicao > 21) return kForaDaTabela;
  // With do_cache false the cache is neither read nor written, so index 125 is read on every call,
  // as it is for ECFIF_le_tributacao.
  Cache *c = do_cache ? cache() : nullptr;
  if (do_cache && c == nullptr) return FALHA_CACHE;
  if (c != nullptr && c->aliquotas[posicao][0] != 0) {
    std::memcpy(registro, c->aliquotas[posicao] + 1, kTamTributacao);
    return 0;
  }
  int r = conecta();
  char tabela[96];
  // A buffer size of 81 allows 80 characters, and all 80 pass through the filter before the slice.
  if (r == 0) r = le_informacao(tabela, 81, 125, -1);
  if (r != 0) return r;
  char filtrada[96];
  filtra_texto(filtrada, tabela, 80);
  recortes::tributacao(filtrada, posicao, registro);
  // The row is stored only after a successful read, so a failure is tried again on the next call.
  if (c != nullptr) {
    c->aliquotas[posicao][0] = 1;
    std::memcpy(c->aliquotas[posicao] + 1, registro, kTamTributacao);
  }
  return 0;
}

// Entry indice (0 to 19) of the names of index 126 (payment forms) or 127 (non-fiscal kinds): its 15 characters
// through ECFIF_ajusta_carac; a free entry (0xFF and a blank) is empty.
int le_nome(int indice_framework, int indice, char *nome) {
  if (nome == nullptr) return ECFIF_ERRO_ARGUMENTO;
  nome[0] = '\0';
  if (indice < 0 || indice > 19) return kForaDaTabela;
  int r = conecta();
  char tabela[320];
  if (r == 0) r = le_informacao(tabela, 301, indice_framework, -1);
  if (r != 0) return r;
  // For example, entry 3 starts at character 45; an entry that starts at or past the end of the
  // text gives an empty name and success.
  const size_t inicio = static_cast<size_t>(15 * indice);
  if (inicio >= std::strlen(tabela)) return 0;
  const char *entrada = tabela + inicio;
  if (static_cast<unsigned char>(entrada[0]) == 0xFF && entrada[1] == ' ') return 0;
  char quinze[16];
  fpcomum::copia_limitado(quinze, entrada, 15);
  fpcomum::copia_ajustando(nome, quinze, 15);
  return 0;
}

}  // namespace

// The whole cache is freed, so every index and every rate position is read again on the next
// request.
void libera_cache() { ZALLOC_libera(&g_cache); }

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  return fpcomum::le_info_modo(driver, texto, codigo, modo, &le_info_uma_vez);
}

// The record must hold 13 bytes; the log line shows its kind, name and percentage.
int ECFIF_le_tributacao(int indice, void *entrada) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  if (entrada == nullptr) {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, ECFIF_ERRO_ARGUMENTO);
    return ECFIF_ERRO_ARGUMENTO;
  }
  uint8_t *registro = static_cast<uint8_t *>(entrada);
  const int r = tributacao(indice, registro, false);
  if (r != 0) {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
    return r;
  }
  log(LOG_RESULTADO, "%s%d %s %s%%.", prefixo, registro[0], reinterpret_cast<const char *>(registro + 1),
      reinterpret_cast<const char *>(registro + 7));
  return 0;
}

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_fpg(%d):", indice);
  // A null name gives ECFIF_ERRO_ARGUMENTO from le_nome.
  const int r = le_nome(126, indice, nome);
  if (r == 0) {
    log(LOG_RESULTADO, "%s [%s]", prefixo, nome);
  } else {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
  }
  return r;
}

int ECFIF_le_cnf(int indice, void *registro) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_cnf(%d):", indice);
  char *r_texto = static_cast<char *>(registro);
  const int r = le_nome(127, indice, r_texto != nullptr ? r_texto + 1 : nullptr);
  if (r == 0) {
    r_texto[0] = 2;
    log(LOG_RESULTADO, "%s [%s]", prefixo, r_texto + 1);
  } else {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
  }
  return r;
}

}  // extern "C"
