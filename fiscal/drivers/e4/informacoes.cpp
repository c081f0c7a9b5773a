// The E4 driver's information: the getters of one register each, the cache of what a fiscal day does not change,
// and the dispatcher of the interface's information codes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e4_internal.h"
#include "pvalloc.h"
#include "pvvalue.h"
#include "textos.h"

namespace e4 {

namespace {

constexpr int kTamTrabalho = 128;
// The line of an answer worked out of others.
#define kLinhaDoLog (E4_GERACAO == 1 ? "le_info,%d:[%s]" : "le_info.c,%d:[%s]")

// Where a getter reads.
enum class Fonte { atual, reducao, especial, cupom };

// Zeroes the work buffer first, so a failed call leaves an empty text rather than stale bytes. It
// then reads one register through the library call chosen by fonte, maps the E4 result to the
// driver's code with mapeia and logs the register, the text and the mapped result. Current and
// reduction registers are passed as unsigned char, coupon ones as short (501, 504 and 505 are
// used).
int le_registro(Fonte fonte, int registro, char *trabalho) {
  std::memset(trabalho, 0, kTamTrabalho);
  int r = 0;
  const char *formato = "";
  switch (fonte) {
    case Fonte::atual:
      r = mapeia(E4ValAtu(static_cast<unsigned char>(registro), trabalho), "E4ValAtu");
      formato = "E4ValAtu(%u,%s)=%d.";
      break;
    case Fonte::reducao:
      r = mapeia(E4ValRed(static_cast<unsigned char>(registro), trabalho), "E4ValRed");
      formato = "E4ValRed(%u,%s)=%d.";
      break;
    case Fonte::especial:
      r = mapeia(E4InfEspECF(registro, trabalho), "E4InfEspECF");
      formato = "E4InfEspECF(%u,%s)=%d.";
      break;
    case Fonte::cupom:
      r = mapeia(E4InfCup(static_cast<short>(registro), trabalho), "E4InfCup");
      formato = "E4InfCup(%u,%s)=%d.";
      break;
  }
  // The library may fill all 128 bytes; forcing the last one to a terminator keeps the log and the
  // cleaning inside the buffer.
  trabalho[kTamTrabalho - 1] = '\0';
  log(LOG_INFO, formato, static_cast<unsigned>(registro), trabalho, r);
  return r;
}

// Reads a register and keeps at most n cleaned characters. A null text gives R_ARGUMENTO before
// the port is touched, and a failed read returns the mapped result with the caller's text
// untouched. The caller's buffer must hold n+1 bytes: for the COO counter (n 6) up to six
// characters and a terminator.
int getter(char *texto, int n, Fonte fonte, int registro) {
  if (texto == nullptr) return R_ARGUMENTO;
  configura();
  char trabalho[kTamTrabalho];
  const int r = le_registro(fonte, registro, trabalho);
  if (r != 0) return r;
  char limpo[24];
  // The cleaning writes into a 24-byte buffer; its result is cut to n again when it is copied out.
  limpa_valor(limpo, trabalho, n);
  // The caller's buffer holds a terminator after the n characters: a text of n characters is terminated too.
  std::memset(texto, 0, static_cast<size_t>(n) + 1);
  std::memcpy(texto, limpo, strnlen(limpo, static_cast<size_t>(n)));
  return 0;
}

// ---- The cache ------------------------------------------------------------------------------------------------

uint8_t *g_cache = nullptr;

// Bits of the cache's first byte, one for each value read once until the cache is freed; the
// fields start after this byte.
enum : uint8_t { C_FISCALIZACAO = 1, C_NFABR = 2, C_GT_INICIAL = 4, C_CRZ = 8, C_CRO = 16, C_INICOO = 32,
                 C_IDENTIFICACAO = 64 };
// The first generation keeps no tax records: it reads them each time.
constexpr int kTributosNoCache = E4_GERACAO == 1 ? 0 : E4_GERACAO == 2 ? 16 : 19;
// The width of an amount (the first generation's are narrower) and the cache's fields after the counters.
constexpr int kValor = E4_GERACAO == 1 ? 16 : 18;
// The flag byte, five 6-character counters (offsets 1 to 30) and the 4-character fiscalization
// field (31 to 34) end at 35, where the amounts begin.
constexpr int kTotais = 35;
// The tax slots follow the identification fields (235 to 294). Each slot is 11 bytes: the 10-byte
// record and a byte set to 1 once read. The third generation's 19 slots end at 295 + 209 = 504,
// exactly its cache size.
constexpr int kOffsetTributos = 295;
constexpr int kTamTributo = 10;

// Allocates the generation's cache size once and zeroes it, so every flag and every tax slot's
// mark starts cleared. A failed allocation returns false, which the callers turn into
// R_SEM_MEMORIA.
bool aloca_cache() {
  if (g_cache != nullptr) return true;
  if (ZALLOC_alocou(&g_cache, static_cast<size_t>(geracao().tam_cache)) == 0) return false;
  std::memset(g_cache, 0, static_cast<size_t>(geracao().tam_cache));
  return true;
}

// After this, the next access allocates a zeroed cache again, so every flagged value is read anew.
void libera_cache() { ZALLOC_libera(&g_cache); }

// A value through the cache: read again unless its flag says it was read once for this cache; copied out.
struct Campo {
  // Byte offset of the field inside the cache.
  int offset;
  // Width of the field in the cache; a value that fills it is stored without a terminator.
  int n;
  uint8_t flag;      // 0: read every time
  int (*le)(char *);
};

// Fields with flag 0 are read on every call but still stored in the cache. Flagged fields are read
// only while their bit is clear, and a failed read returns before the bit is set, so the next call
// tries again. For example, kCro's first call reads the CRO counter and sets bit 16; later calls
// only copy the stored 6 characters. The output buffer must hold n+1 bytes.
int pelo_cache(const Campo &c, char *saida) {
  if (!aloca_cache()) return R_SEM_MEMORIA;
  char *campo = reinterpret_cast<char *>(g_cache + c.offset);
  if (c.flag == 0 || (g_cache[0] & c.flag) == 0) {
    // The getters write n+1 bytes, and n is at most 20 here, so 24 bytes hold any of them.
    char lido[24] = {};
    const int r = c.le(lido);
    if (r != 0) return r;
    std::memset(campo, 0, static_cast<size_t>(c.n));
    std::memcpy(campo, lido, strnlen(lido, static_cast<size_t>(c.n)));
    g_cache[0] = static_cast<uint8_t>(g_cache[0] | c.flag);
  }
  std::memcpy(saida, campo, strnlen(campo, static_cast<size_t>(c.n)));
  saida[strnlen(campo, static_cast<size_t>(c.n))] = '\0';
  return 0;
}

// Cache layout in order: the counters, the fiscalization field, the initial and final GT, the
// 20-character manufacturing number, then seven totals. In the second generation (amounts 18 wide)
// they end at 35 + 20 + 180 = 235.
const Campo kCanc = {1, 6, 0, &ECFITA_info_contador_canc};
const Campo kCoo = {7, 6, 0, &ECFITA_info_contador_coo};
const Campo kCro = {13, 6, C_CRO, &ECFITA_info_contador_cro};
const Campo kCrz = {19, 6, C_CRZ, &ECFITA_info_contador_crz};
const Campo kIniCoo = {25, 6, C_INICOO, &ECFITA_info_contador_inicoo};
const Campo kFiscalizacao = {31, 4, C_FISCALIZACAO, &ECFITA_info_fiscalizacao};
const Campo kGtInicial = {kTotais, kValor, C_GT_INICIAL, &ECFITA_info_gt_inicial};
const Campo kGtFinal = {kTotais + kValor, kValor, 0, &ECFITA_info_gt_final};
const Campo kNfabr = {kTotais + 2 * kValor, 20, C_NFABR, &ECFITA_info_nfabr};
const Campo kSubtotal = {kTotais + 20 + 2 * kValor, kValor, 0, &ECFITA_info_subtotal};
const Campo kJaPago = {kTotais + 20 + 3 * kValor, kValor, 0, &ECFITA_info_total_japago};
const Campo kTribF = {kTotais + 20 + 4 * kValor, kValor, 0, &ECFITA_info_total_trib_f};
const Campo kTribI = {kTotais + 20 + 5 * kValor, kValor, 0, &ECFITA_info_total_trib_i};
const Campo kTribN = {kTotais + 20 + 6 * kValor, kValor, 0, &ECFITA_info_total_trib_n};
const Campo kTotalCanc = {kTotais + 20 + 7 * kValor, kValor, 0, &ECFITA_info_total_canc};
const Campo kTotalDesc = {kTotais + 20 + 8 * kValor, kValor, 0, &ECFITA_info_total_desc};
const Campo kTotalAcresc = {kTotais + 20 + 9 * kValor, kValor, 0, &ECFITA_info_total_acresc};
static_assert(kTotais + 20 + 10 * kValor == (E4_GERACAO == 1 ? 215 : 235), "the totals end the cache's values");

#if E4_GERACAO != 1
// The three identification fields, read once per cache.
int identificacao(int campo, char *saida) {
  // Reads special information 4 once per cache and splits it into three fields of at most 20
  // characters, stored at 235, 255 and 275. Codes 43, 44 and 64 pick fields 0, 1 and 2.
  if (!aloca_cache()) return R_SEM_MEMORIA;
  char *campos = reinterpret_cast<char *>(g_cache + 235);
  if ((g_cache[0] & C_IDENTIFICACAO) == 0) {
    configura();
    char trabalho[kTamTrabalho];
    const int r = le_registro(Fonte::especial, 4, trabalho);
    if (r != 0) return r;
    char lidos[3][21];
    campos_identificacao(lidos, trabalho);
    std::memset(campos, 0, 60);
    for (int i = 0; i < 3; ++i) std::memcpy(campos + 20 * i, lidos[i], std::strlen(lidos[i]));
    g_cache[0] = static_cast<uint8_t>(g_cache[0] | C_IDENTIFICACAO);
  }
  const char *c = campos + 20 * campo;
  // A field of exactly 20 characters has no terminator in the cache, hence the bounded length.
  const size_t n = strnlen(c, 20);
  std::memcpy(saida, c, n);
  saida[n] = '\0';
  return 0;
}

// The characters [de, ate) of a register read each time.
int trecho(Fonte fonte, int registro, int de, int ate, char *saida) {
  configura();
  char trabalho[kTamTrabalho];
  const int r = le_registro(fonte, registro, trabalho);
  if (r != 0) return r;
  const int n = static_cast<int>(strnlen(trabalho, kTamTrabalho));
  int k = 0;
  for (int i = de; i < ate && i < n; ++i) saida[k++] = trabalho[i];
  saida[k] = '\0';
  return 0;
}

#endif

// a minus b as a number, "0" when it is not above zero.
int diferenca(const Campo &a, const Campo &b, char *saida, int linha) {
  char ta[24], tb[24];
  int r = pelo_cache(a, ta);
  if (r == 0) r = pelo_cache(b, tb);
  if (r != 0) return r;
  BIN8 va, vb, vd;
  _ato8(va, ta);
  _ato8(vb, tb);
  if (_8compara(va, vb) > 0) {
    _8subtrai(vd, va, vb);
    _8toa(saida, vd);
  } else {
    std::strcpy(saida, "0");
  }
  log(LOG_INFO, kLinhaDoLog, linha, saida);
  return 0;
}

// The answer is logged only when the read succeeded; the result passes through unchanged.
int registrado(int r, char *saida, int linha) {
  if (r == 0) log(LOG_INFO, kLinhaDoLog, linha, saida);
  return r;
}

// Tax record k: from the cache for the programmed indices, read the first time; the fixed ones directly.
int registro_tributo(int k, uint8_t *registro) {
  if (k >= kTributosNoCache) return ECFIF_le_tributacao(k, registro);
  uint8_t *slot = g_cache + kOffsetTributos + (kTamTributo + 1) * k;
  if (slot[kTamTributo] != 1) {
    const int r = ECFIF_le_tributacao(k, slot);
    if (r != 0) return r;
    slot[kTamTributo] = 1;
  }
  std::memcpy(registro, slot, kTamTributo);
  return 0;
}

// The total of the w-th tax rate of the type.
int total_de_aliquota(int w, uint8_t tipo, char *saida) {
  if (!aloca_cache()) return R_SEM_MEMORIA;
  int k = 0;
  for (int vistos = 0;; ++k) {
    uint8_t registro[kTamTributo];
    if (registro_tributo(k, registro) != 0) return ECFIF_NAO_SUPORTADO;
    if (registro[0] != tipo) continue;
    if (vistos == w) break;
    ++vistos;
  }
#if E4_GERACAO == 1
  // Only the first 15 records have a register of their own.
  if (k > 14) return R_INDICE;
#else
  if (k >= kTributosNoCache) return R_INDICE;
#endif
  configura();
  char trabalho[kTamTrabalho] = {};
  // The ICMS rates from register 20, the ISS ones from 36 (the first generation's all from 20).
  constexpr int kIcms = E4_GERACAO == 1 ? 20 : E4_GERACAO == 2 ? 12 : 15;
  // In the second generation (12 ICMS records) index 3 reads register 23 and index 13 reads 13 +
  // 36 - 12 = 37.
  const int registro = k < kIcms ? k + 20 : k + 36 - kIcms;
  const int r = mapeia(E4ValAtu(static_cast<unsigned char>(registro), trabalho), "E4ValAtu");
  trabalho[kTamTrabalho - 1] = '\0';
  log(LOG_INFO, "E4ValAtu(%d,%s)=%d.", registro, trabalho, r);
  if (r != 0) return r;
  int i = 0;
  while (i < kValor && trabalho[i] == '0') ++i;
  int n = 0;
  for (; i < kValor && trabalho[i] != '\0'; ++i) saida[n++] = trabalho[i];
  saida[n] = '\0';
  log(LOG_INFO, kLinhaDoLog, 612, saida);
  return 0;
}

#if E4_GERACAO != 1
// Waits 3 seconds, then reads special information 2 into a heap buffer of kTamCabecalho+1 bytes.
// The build chooses the line reader. The output must hold up to 48 (first line) or 96 characters
// in the second generation, and 56 or 112 otherwise.
int cabecalho(bool primeira, char *saida) {
  configura();
  espera_segundos(3);
  char *trabalho = static_cast<char *>(std::calloc(kTamCabecalho + 1, 1));
  if (trabalho == nullptr) return R_SEM_MEMORIA;
  const int r = mapeia(E4InfEspECF(2, trabalho), "E4InfEspECF");
  trabalho[kTamCabecalho] = '\0';
  log(LOG_INFO, "E4InfEspECF(%u,%s)=%d.", 2u, trabalho, r);
  if (r == 0) {
#if E4_GERACAO == 2 && E4_ANTIGO
    (primeira ? cabecalho_cru_primeira_linha : cabecalho_cru_linhas_seguintes)(saida, trabalho);
#elif E4_GERACAO == 2
    (primeira ? cabecalho_kqv_primeira_linha : cabecalho_kqv_linhas_seguintes)(saida, trabalho);
#else
    (primeira ? cabecalho_primeira_linha : cabecalho_linhas_seguintes)(saida, trabalho);
#endif
  }
  std::free(trabalho);
  return r;
}

// Always answers 0, with "00" when there is no model, the version cannot be read or nothing
// matches. The second generation compares the first 8 characters with each pair of the model's
// list; a later matching pair overwrites an earlier one. The others compare 9 characters with the
// generation's two texts, giving "01" or "02".
int firmware_codigo(char *saida) {
  std::strcpy(saida, "00");
  const Modelo *m = modelo_atual();
  if (m == nullptr) return 0;
  char versao[16];
#if E4_GERACAO == 2
  // The model's own list of version texts.
  if (trecho(Fonte::especial, 8, 0, 8, versao) != 0) return 0;
  for (const char *const *v = m->firmwares; v != nullptr && *v != nullptr; v += 2) {
    if (std::strcmp(versao, v[0]) == 0) std::strcpy(saida, v[1]);
  }
#else
  if (trecho(Fonte::especial, 8, 0, 9, versao) != 0) return 0;
  const Geracao &g = geracao();
  if (std::strcmp(versao, g.firmwares[0]) == 0) std::strcpy(saida, "01");
  if (std::strcmp(versao, g.firmwares[1]) == 0) std::strcpy(saida, "02");
#endif
  return 0;
}

#if E4_GERACAO == 2
// The KQV line answers codes 33, 36 and 61 by its maker; Itautec's models, and no model, otherwise.
bool da_kqv() {
  const Modelo *m = modelo_atual();
  return m != nullptr && std::strcmp(m->fabricante, "KQV") == 0;
}
#endif

#endif

// The number of the text plus one, as text.
void mais_um(char *texto) {
  BIN8 v, um, soma;
  _ato8(v, texto);
  _ato8(um, "1");
  _8soma(soma, v, um);
  _8toa(texto, soma);
}

#if E4_GERACAO != 1
// The cached counter is copied first, so adding one for a pending reduction changes only the
// answer, never the stored value.
int contador_de_reducoes(char *saida) {
  const int r = pelo_cache(kCrz, saida);
  // A deferred reduction counts as made.
  if (r == 0 && ECFITAAUX_incrementa_crz != 0) mais_um(saida);
  return r;
}
#endif

// Answers the stored reduction-register value plus one; the cached value itself stays as read.
int coo_inicial_do_dia(char *saida) {
  const int r = pelo_cache(kIniCoo, saida);
  if (r == 0) mais_um(saida);
  return r;
}

int fixo(const char *texto, char *saida) {
  std::strcpy(saida, texto);
  return 0;
}

// The ranges are checked first: 200 to 229 ask for the 0th to 29th total of type 0, and 250 to 279
// for those of type 20. Any other code without a case answers ECFIF_NAO_SUPORTADO.
int responde(char *texto, int codigo) {
  if (codigo >= 200 && codigo <= 229) return total_de_aliquota(codigo - 200, 0, texto);
  if (codigo >= 250 && codigo <= 279) return total_de_aliquota(codigo - 250, 20, texto);
#if E4_GERACAO != 1
  // May be null; codes 37 and 62 then answer "_" and "00".
  const Modelo *m = modelo_atual();
#endif
  switch (codigo) {
    case 1: return registrado(pelo_cache(kSubtotal, texto), texto, 798);
    case 2: return registrado(pelo_cache(kJaPago, texto), texto, 842);
    case 3: return diferenca(kSubtotal, kJaPago, texto, 829);
    case 20: return registrado(pelo_cache(kGtInicial, texto), texto, 707);
    case 21: return pelo_cache(kGtFinal, texto);
    case 22: return diferenca(kGtFinal, kGtInicial, texto, 873);
    case 31: return pelo_cache(kFiscalizacao, texto);
    case 32: return pelo_cache(kNfabr, texto);
    case 51: return pelo_cache(kCoo, texto);
    case 52: return coo_inicial_do_dia(texto);
    case 54: return pelo_cache(kCanc, texto);
    case 55: return pelo_cache(kCro, texto);
    case 70: return registrado(pelo_cache(kGtInicial, texto), texto, 887);
    case 100: return pelo_cache(kTribF, texto);
    case 110: return pelo_cache(kTribI, texto);
    case 120: return pelo_cache(kTribN, texto);
    case 300: return pelo_cache(kTotalCanc, texto);
    case 330: return pelo_cache(kTotalDesc, texto);
    case 360: return pelo_cache(kTotalAcresc, texto);
#if E4_GERACAO == 1
    // The first generation answers the counters and totals, and three fixed codes.
    case 53: return pelo_cache(kCrz, texto);
    case 61: return fixo("22", texto);
    case 62: return fixo("10", texto);
    case 63: return fixo("01", texto);
#else
    case 53: return contador_de_reducoes(texto);
    case 35: return fixo("1", texto);
    case 37: return fixo(m != nullptr ? m->codigo_37 : "_", texto);
    case 39: return fixo(" ", texto);
    case 41: case 47: return fixo("20070103090807", texto);
    case 42: return fixo("01", texto);
    case 43: return identificacao(0, texto);
    case 44: return identificacao(1, texto);
    case 45: return cabecalho(true, texto);
    case 46: return cabecalho(false, texto);
    case 48: return fixo("1", texto);
    case 49: return trecho(Fonte::atual, 101, 2, 6, texto);
    case 56: return trecho(Fonte::atual, 80, 0, 6, texto);
    case 57: return trecho(Fonte::atual, 2, 0, 6, texto);
    case 58: return trecho(Fonte::atual, 103, 0, 6, texto);
    case 59: return trecho(Fonte::atual, 133, 0, 4, texto);
    case 62: return fixo(m != nullptr ? m->codigo_62 : "00", texto);
    case 63: return firmware_codigo(texto);
    case 64: return identificacao(2, texto);
#if E4_GERACAO == 2
    case 30: return trecho(Fonte::atual, 134, 0, 1, texto);
    case 33: return fixo(da_kqv() ? "KQV" : "ITAUTEC", texto);
    case 34: case 38: return trecho(Fonte::especial, 6, 0, 20, texto);
    case 36: return fixo(da_kqv() ? "KQ" : "IP", texto);
    case 40: return trecho(Fonte::especial, 8, 0, 8, texto);
    case 61: return fixo(da_kqv() ? "49" : "22", texto);
#else
    case 30: return fixo("1", texto);
    case 33: return fixo("ITAUTEC", texto);
    case 34: case 38: return trecho(Fonte::especial, 7, 0, 20, texto);
    case 36: return fixo("IP", texto);
    case 40: return trecho(Fonte::especial, 8, 1, 9, texto);
    case 61: return fixo("22", texto);
#endif
#endif
    default: return ECFIF_NAO_SUPORTADO;
  }
}

// A non-zero modo frees the cache first, so every value is read again. Code 0 only does that and
// answers 0, even with a null text. Codes 500 to 549 are refused before the dispatcher.
int le_info_uma_vez(char *texto, int codigo, int modo) {
  if (modo != 0) libera_cache();
  if (texto != nullptr) texto[0] = '\0';
  if (codigo == 0) return 0;
  if (texto == nullptr) return R_ARGUMENTO;
  if (codigo >= 500 && codigo <= 549) return ECFIF_NAO_SUPORTADO;
  return responde(texto, codigo);
}

}  // namespace

}  // namespace e4

using namespace e4;

extern "C" {

// The readers the cache rows call: the counters are 6 wide, the fiscalization field 4, the
// manufacturing number 20 and the amounts kValor. Each reads its register on every call.
int ECFITA_info_contador_canc(char *texto) { return getter(texto, 6, Fonte::atual, 5); }
int ECFITA_info_contador_coo(char *texto) { return getter(texto, 6, Fonte::atual, 3); }
int ECFITA_info_contador_cro(char *texto) { return getter(texto, 6, Fonte::atual, 0); }
int ECFITA_info_contador_crz(char *texto) { return getter(texto, 6, Fonte::atual, 4); }
int ECFITA_info_contador_inicoo(char *texto) { return getter(texto, 6, Fonte::reducao, 3); }
int ECFITA_info_fiscalizacao(char *texto) { return getter(texto, 4, Fonte::especial, 5); }
int ECFITA_info_gt_final(char *texto) { return getter(texto, kValor, Fonte::atual, 1); }
int ECFITA_info_gt_inicial(char *texto) { return getter(texto, kValor, Fonte::reducao, 1); }
int ECFITA_info_nfabr(char *texto) { return getter(texto, 20, Fonte::especial, 3); }
int ECFITA_info_subtotal(char *texto) { return getter(texto, kValor, Fonte::cupom, 504); }
int ECFITA_info_total_acresc(char *texto) { return getter(texto, kValor, Fonte::atual, 9); }
int ECFITA_info_total_canc(char *texto) { return getter(texto, kValor, Fonte::atual, 7); }
int ECFITA_info_total_desc(char *texto) { return getter(texto, kValor, Fonte::atual, 8); }
int ECFITA_info_total_japago(char *texto) { return getter(texto, kValor, Fonte::cupom, 501); }
int ECFITA_info_total_trib_f(char *texto) { return getter(texto, kValor, Fonte::atual, 11); }
int ECFITA_info_total_trib_i(char *texto) { return getter(texto, kValor, Fonte::atual, 12); }
int ECFITA_info_total_trib_n(char *texto) { return getter(texto, kValor, Fonte::atual, 13); }

int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
#if E4_GERACAO == 1
  log(LOG_E4, "ECFIF_le_info_modo(info=%d,modo=%d)...", codigo, modo);
#else
  log(LOG_INFO, "le_info_modo(%d,%d)...", codigo, modo);
#endif
  const int r = le_info_uma_vez(texto, codigo, modo);
  // A failure or a null text logs the result code; otherwise the answer's text is logged.
  if (r != 0 || texto == nullptr) {
    log(LOG_ENTRADA, "le_info_modo(%d,%d)=%d.", codigo, modo, r);
  } else {
    log(LOG_ENTRADA, "le_info_modo(%d,%d):[%s].", codigo, modo, texto);
  }
  return r;
}

int ECFIF_le_info(char *texto, int codigo) { return fpcomum::le_info(texto, codigo); }

}  // extern "C"
