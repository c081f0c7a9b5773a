// The Bematech serial driver's read-only queries: the numbered information codes with their cache, the tax rates,
// the non-fiscal operation names, the manufacturing record, the printer state on which the driver's "taken as done"
// decisions rest, the sensors and the fiscal memory's free day.
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "bematechser_internal.h"
#include "pvalloc.h"

namespace bmtc {

bool cnf_eh_simulado();  // documentos.cpp

namespace {

// The information cache: what the day's queries read once.
#pragma pack(push, 1)
struct Cache {
  uint8_t totais_lidos;
  // Only bit 0 is used, set once carrega_textos has filled the maker and model fields.
  uint8_t textos_lidos;
  // Each rate is '0' followed by the 14 digits of 7 BCD bytes, with no terminator. copia adds one
  // when a value is read out.
  char aliquotas[16][15];   // '0' and 14 digits
  char isento[15];
  char nao_tributado[15];
  char substituicao[15];
  // '0' followed by the 18 digits of 9 BCD bytes, with no terminator.
  char grande_total[19];    // '0' and 18 digits
  char fabricante[15];
  char modelo[20];
  char tipo[7];
  struct {
    uint8_t registro[10];
    // A copy of ECFIF_le_tributacao's 10-byte record for rates 0..15 only. valido marks the entry
    // as filled.
    uint8_t valido;
  } tributos[16];
};
#pragma pack(pop)
// Pins the packed layout. For example, isento sits at 2+16*15 = 242. Any change to a field needs
// these sizes and offsets updated.
static_assert(sizeof(Cache) == 524, "information cache");
static_assert(offsetof(Cache, isento) == 242 && offsetof(Cache, grande_total) == 287 &&
                  offsetof(Cache, fabricante) == 306 && offsetof(Cache, tributos) == 348,
              "information cache");

// Null until the first query. ECFIF_le_info always frees it, so each of its calls reads everything
// from the printer again. Only le_info_modo with descarta 0 keeps it.
Cache *g_cache = nullptr;

bool aloca_cache() {
  if (g_cache != nullptr) return true;
  if (ZALLOC_alocou(&g_cache, sizeof(Cache)) == 0) return false;
  // Zeroed so that every "read" flag and every valido starts clear.
  std::memset(g_cache, 0, sizeof(Cache));
  return true;
}

void libera_cache() { ZALLOC_libera(&g_cache); }

// The kinds written to registro[0]. The fixed entries 16..21 use 4, 5, 6, 24, 25 and 26, so they
// never count as ICMS or ISS.
enum : int { TIPO_ICMS = 0, TIPO_ISS = 20, TIPO_NAO_PROGRAMADA = 99 };

// A command sent until it succeeds, five times at most.
int executa_tentando(int comando) {
  int r = 0;
  for (int i = 0; i < 5; ++i) {
    // Returns on the first success, otherwise with the fifth failure.
    r = ECFBMTC_exec(comando);
    if (r == 0) break;
  }
  return r;
}

void copia(char *destino, const char *origem, size_t n) {
  std::memcpy(destino, origem, n);
  // destino needs n+1 bytes.
  destino[n] = '\0';
}

// sprintf is unbounded, so destino must hold up to 20 digits and a zero.
void decimal(char *destino, uint64_t v) { std::sprintf(destino, "%llu", static_cast<unsigned long long>(v)); }

int carrega_totais() {
  if (g_cache->totais_lidos != 0) return 0;
  // Command 27 is read once and then cached until the cache is freed.
  const int r = executa_tentando(27);
  if (r != 0) return r;
  // Writes '0' and then 2*n digits with no terminator. For n=9, t takes 19 bytes of its 24.
  auto total = [](char *destino, int posicao, int n) {
    char t[24];
    texto_bcd_dos_dados(t, posicao, n);
    destino[0] = '0';
    std::memcpy(destino + 1, t, static_cast<size_t>(2 * n));
  };
  // Rate i occupies bytes 7*i..7*i+6. For example, rate 3 is bytes 21..27, and the 16 rates end at
  // byte 111.
  for (int i = 0; i < 16; ++i) total(g_cache->aliquotas[i], 7 * i, 7);
  total(g_cache->isento, 112, 7);
  total(g_cache->nao_tributado, 119, 7);
  total(g_cache->substituicao, 126, 7);
  total(g_cache->grande_total, 210, 9);
  g_cache->totais_lidos = 1;
  return 0;
}

int carrega_textos() {
  if ((g_cache->textos_lidos & 1) != 0) return 0;
  if (mfd()) {
    const int r = le_variavel(60);
    if (r != 0) return r;
    // The answer must be exactly 42 bytes: 15 for the maker, 20 for the model and 7 for the type.
    if (tam_dados() != 42) return FALHA_FORMATO;
    std::memcpy(g_cache->fabricante, dados(), 15);
    std::memcpy(g_cache->modelo, dados() + 15, 20);
    std::memcpy(g_cache->tipo, dados() + 35, 7);
  } else {
    static const char *const kModelos[] = {"MP-20 FI II ECF-IF", "MP-25 FI", "MP-40 FI II ECF-IF", "MP-50 FI"};
    char t[24];
    std::snprintf(t, sizeof t, "%-15s", "BEMATECH");
    std::memcpy(g_cache->fabricante, t, 15);
    // Model numbers outside 1..4 leave a model of 20 blanks. The type field is left zeroed on
    // these printers.
    std::snprintf(t, sizeof t, "%-20s", ECFBMTC_modelo_ecf >= 1 && ECFBMTC_modelo_ecf <= 4 ? kModelos[ECFBMTC_modelo_ecf - 1] : "");
    std::memcpy(g_cache->modelo, t, 20);
  }
  g_cache->textos_lidos |= 1;
  return 0;
}

// The tax-rate record of rate i from the cache, read once.
int registro_de_tributo(int i, const uint8_t **registro) {
  // Rates 0..15 are read from the printer once and then served from the cache.
  if (i < 16 && g_cache->tributos[i].valido != 0) {
    *registro = g_cache->tributos[i].registro;
    return 0;
  }
  // Indices of 16 and above are never cached. They share this one buffer, which the next call
  // overwrites.
  static uint8_t lido[10];
  const int r = ECFIF_le_tributacao(i, lido);
  if (r != 0) return r;
  if (i < 16) {
    std::memcpy(g_cache->tributos[i].registro, lido, 10);
    g_cache->tributos[i].valido = 1;
  }
  *registro = lido;
  return 0;
}

// The index of the n-th rate of the kind, -1 when there is none.
int acha_aliquota(int tipo, int n) {
  int contados = 0;
  // Walks indices from 0 until ECFIF_le_tributacao fails past the last index. n counts from 0. For
  // example, with kinds ICMS, ISS, ICMS, asking for ICMS n=1 returns index 2.
  for (int i = 0;; ++i) {
    const uint8_t *registro = nullptr;
    if (registro_de_tributo(i, &registro) != 0) return -1;
    if (registro[0] == tipo && contados++ == n) return i;
  }
}

int total_aliquota(char *texto, int tipo, int n) {
  int r = carrega_totais();
  if (r != 0) return r;
  const int i = acha_aliquota(tipo, n);
  // Only the 16 programmable rates have totals in the cache.
  if (i < 0 || i >= 16) return FALHA_NAO_SUPORTADO;
  copia(texto, g_cache->aliquotas[i], 15);
  return 0;
}

// The serial number: its leading blanks skipped, its other non-blank characters, at most 20.
int le_numero_serie(char *texto) {
  // MFD printers read variable 40 (20 bytes) and the older ones variable 0 (15 bytes). texto needs
  // 21 bytes.
  const int r = le_variavel(mfd() ? 40 : 0);
  if (r != 0) return r;
  if (tam_dados() > 20) return FALHA_FORMATO;
  int n = 0;
  for (int i = 0; i < tam_dados() && n < 20; ++i) {
    const char c = static_cast<char>(dados()[i]);
    // Blanks and zero bytes are dropped wherever they appear, not only at the start.
    if (c != ' ' && c != '\0') texto[n++] = c;
  }
  texto[n] = '\0';
  return 0;
}

// A variable's BCD value as its digits.
int variavel_bcd(char *texto, int variavel, int bytes) {
  const int r = le_variavel(variavel);
  if (r == 0) texto_bcd_dos_dados(texto, 0, bytes);
  return r;
}

// The day's totals of command 87 at two offsets, summed.
int soma_87(char *texto, int a, int b) {
  const int r = executa_tentando(87);
  // Each figure is 7 BCD bytes. The sum is written in decimal.
  if (r == 0) decimal(texto, bcd_dos_dados(a, 7) + bcd_dos_dados(b, 7));
  return r;
}

// The firmware version's code among the model's versions.
struct Versao {
  const char *digitos;
  const char *codigo;
};
struct TabelaDeVersoes {
  std::initializer_list<int> modelos;
  std::initializer_list<Versao> versoes;
};

const char *codigo_de_versao(const char *digitos) {
  // Each table whose model list includes the current model is searched in order, and the first
  // exact digit match wins. For example, model 5 with "010001" gives "02". No match gives "00".
  static const TabelaDeVersoes kMfd[] = {
      {{2, 6, 8}, {{"010000", "01"}, {"010101", "02"}, {"010202", "03"}, {"010302", "04"}, {"010303", "05"}, {"010304", "06"}}},
      {{4}, {{"010000", "02"}}},
      {{5},
       {{"010000", "01"}, {"010001", "02"}, {"010101", "03"}, {"010202", "04"}, {"010302", "05"}, {"010303", "06"},
        {"010304", "07"}}},
      {{7, 10, 12}, {{"010001", "01"}, {"010002", "02"}}},
      {{9}, {{"010000", "01"}, {"010102", "02"}, {"010302", "03"}, {"010303", "04"}, {"010304", "05"}}},
      {{11, 13}, {{"010000", "01"}, {"010100", "02"}, {"010101", "03"}}},
      {{14}, {{"010102", "01"}, {"010302", "02"}, {"010303", "03"}}},
  };
  static const Versao kAntigas[] = {{"0300", "01"}, {"0305", "02"}, {"0310", "03"}, {"0321", "04"}, {"0322", "05"},
                                    {"0325", "06"}, {"0326", "07"}, {"0330", "09"}, {"0331", "08"}};
  if (!mfd()) {
    for (const Versao &v : kAntigas) {
      if (std::strcmp(v.digitos, digitos) == 0) return v.codigo;
    }
    return "00";
  }
  for (const TabelaDeVersoes &t : kMfd) {
    if (!modelo_em(t.modelos)) continue;
    for (const Versao &v : t.versoes) {
      if (std::strcmp(v.digitos, digitos) == 0) return v.codigo;
    }
  }
  return "00";
}

int le_subtotal(char *texto) {
  // While a CNF is open, the driver's own running value is returned instead of asking command 29.
  if (bloco().documento == BMTCLOCAL_DOC_CNF) {
    decimal(texto, bloco().valor_operacao);
    return 0;
  }
  const int r = executa_tentando(29);
  if (r == 0) texto_bcd_dos_dados(texto, 0, 7);
  return r;
}

// The last reduction's figures: command 88 on the MFD printers, 6255 on the older ones.
int le_reducao(int *r) {
  *r = executa_tentando(mfd() ? 88 : 6255);
  // The result is stored through r and also returned, so callers can test it and return the same
  // value.
  return *r;
}

// One information code into texto (emptied first).
int le_info(char *texto, int codigo) {
  // Scratch space for the codes that build on another code's text.
  char t[128];
  int r = 0;
  switch (codigo) {
    case 1: return le_subtotal(texto);
    case 2: decimal(texto, bloco().pago); return 0;
    case 3: {
      r = le_subtotal(t);
      if (r != 0) return r;
      const uint64_t subtotal = numero_de(t);
      // What is still owed is the subtotal minus what was paid, never below 0.
      decimal(texto, subtotal > bloco().pago ? subtotal - bloco().pago : 0);
      return 0;
    }
    case 20:
      // The 9 BCD bytes at 150 on MFD printers or at 1 on the older ones.
      if (le_reducao(&r) == 0) texto_bcd_dos_dados(texto, mfd() ? 150 : 1, 9);
      return r;
    case 21:
      r = carrega_totais();
      if (r == 0) copia(texto, g_cache->grande_total, 19);
      return r;
    case 22: {
      // Code 21's grand total minus code 20's figure, never below 0. t is reused for both reads.
      r = le_info(t, 21);
      if (r != 0) return r;
      const uint64_t final_ = numero_de(t);
      r = le_info(t, 20);
      if (r != 0) return r;
      const uint64_t inicial = numero_de(t);
      decimal(texto, final_ > inicial ? final_ - inicial : 0);
      return 0;
    }
    case 30: std::strcpy(texto, "0"); return 0;
    case 31: return variavel_bcd(texto, 14, 2);
    case 32: return le_numero_serie(texto);
    case 33:
      r = carrega_textos();
      if (r == 0) copia(texto, g_cache->fabricante, 15);
      return r;
    case 34:
    case 38:
      r = carrega_textos();
      if (r == 0) copia(texto, g_cache->modelo, 20);
      return r;
    case 35: std::strcpy(texto, mfd() ? "1" : "0"); return 0;
    case 36: {
      r = carrega_textos();
      if (r != 0) return r;
      static const char *const kMarcas[][2] = {{"BEMATECH", "BE"}, {"IBM", "IB"}, {"UNISYS", "UN"}};
      for (const auto &m : kMarcas) {
        // Matched by prefix of the cached maker text. A maker that matches none of them is
        // reported as not supported.
        if (std::strncmp(g_cache->fabricante, m[0], std::strlen(m[0])) == 0) {
          std::strcpy(texto, m[1]);
          return 0;
        }
      }
      return FALHA_NAO_SUPORTADO;
    }
    case 37: {
      static const char *const kTipos[] = {"6", "B", "8", "C"};
      // MFD printers always give "_". The older ones are coded by model 1..4, and any other model
      // gives an empty text.
      std::strcpy(texto, mfd() ? "_" : ECFBMTC_modelo_ecf >= 1 && ECFBMTC_modelo_ecf <= 4 ? kTipos[ECFBMTC_modelo_ecf - 1] : "");
      return 0;
    }
    case 39: std::strcpy(texto, " "); return 0;
    case 40: return mfd() ? variavel_bcd(texto, 41, 3) : variavel_bcd(texto, 1, 2);
    case 41: std::strcpy(texto, "20070103090807"); return 0;
    case 42: return variavel_bcd(texto, 11, 2);
    case 43:
    case 44:
      if (mfd()) {
        r = le_variavel(codigo == 43 ? 42 : 43);
        if (r == 0) copia(texto, reinterpret_cast<const char *>(dados()), 20);
      } else {
        r = le_variavel(2);
        // Older printers keep both texts in variable 2: 18 characters from byte 0 for code 43, or
        // 14 characters from byte 18 for code 44.
        if (r == 0) copia(texto, reinterpret_cast<const char *>(dados()) + (codigo == 43 ? 0 : 18), codigo == 43 ? 18 : 14);
      }
      return r;
    case 45:
    case 46: {
      r = le_variavel(13);
      if (r != 0) return r;
      char cliche[187];
      // The 186 bytes are terminated here so the line search cannot run past them.
      copia(cliche, reinterpret_cast<const char *>(dados()), 186);
      if (codigo == 45) {
        fpcomum::extrai_linha_cliche(texto, cliche, 48, 0);
      } else {
        // Code 46 starts after the first line feed found within the first 48 characters. Without
        // one, texto stays empty and 0 is still returned.
        const char *lf = static_cast<const char *>(std::memchr(cliche, '\n', strnlen(cliche, 48)));
        if (lf != nullptr) fpcomum::extrai_linha_cliche(texto, lf + 1, 96, 1);
      }
      return 0;
    }
    case 49: {
      if (!mfd()) return FALHA_NAO_SUPORTADO;
      r = le_variavel(61);
      if (r != 0) return r;
      const char *d = reinterpret_cast<const char *>(dados());
      // Characters 0, 1, 3 and 4 of variable 61 form a four-digit number, with character 2
      // skipped. The result is 10000 minus that number, or 0 when the number is larger.
      const char quatro[5] = {d[0], d[1], d[3], d[4], 0};
      const uint64_t usado = numero_de(quatro);
      decimal(texto, usado <= 10000 ? 10000 - usado : 0);
      return 0;
    }
    case 51: {
      r = le_variavel(6);
      if (r != 0) return r;
      uint64_t coo = bcd_dos_dados(0, 3);
      // While a simulated CNF is open, the counter is shown one ahead of the printer's.
      if (bloco().documento == BMTCLOCAL_DOC_CNF && cnf_eh_simulado()) ++coo;
      std::sprintf(texto, "%06llu", static_cast<unsigned long long>(coo));
      return 0;
    }
    case 52:
      // 3 BCD bytes of the reduction data, at 5 on MFD printers or at 284 on the older ones.
      if (le_reducao(&r) == 0) texto_bcd_dos_dados(texto, mfd() ? 5 : 284, 3);
      return r;
    case 53: return variavel_bcd(texto, 9, 2);
    case 54: return variavel_bcd(texto, 8, 2);
    case 55: return variavel_bcd(texto, 10, 2);
    case 56: return mfd() ? variavel_bcd(texto, 55, 3) : FALHA_NAO_SUPORTADO;
    case 57: return variavel_bcd(texto, 7, 3);
    case 58: return mfd() ? variavel_bcd(texto, 54, 3) : FALHA_NAO_SUPORTADO;
    case 59: return mfd() ? variavel_bcd(texto, 52, 2) : FALHA_NAO_SUPORTADO;
    // Model 8 gives "45", models 9 and 10 give "18", and every other model gives "03".
    case 61: std::strcpy(texto, modelo_em({8}) ? "45" : modelo_em({9, 10}) ? "18" : "03"); return 0;
    case 62: {
      static const char *const kModelos[] = {"05", "10", "13", "16", "08", "17", "20", "13", "01", "12", "19", "21", "09", "18"};
      std::strcpy(texto, ECFBMTC_modelo_ecf >= 1 && ECFBMTC_modelo_ecf <= 14 ? kModelos[ECFBMTC_modelo_ecf - 1] : "00");
      return 0;
    }
    case 63:
      // The firmware digits are read the same way as for code 40, then mapped by codigo_de_versao.
      r = mfd() ? variavel_bcd(t, 41, 3) : variavel_bcd(t, 1, 2);
      if (r == 0) std::strcpy(texto, codigo_de_versao(t));
      return r;
    case 70: {
      if (le_reducao(&r) != 0) return r;
      uint64_t soma = 0;
      if (mfd()) {
        // MFD printers sum 28 totals of 7 bytes from offset 159. The older ones sum 2 totals from
        // 10 and 19 totals from 56.
        for (int i = 0; i < 28; ++i) soma += bcd_dos_dados(159 + 7 * i, 7);
      } else {
        for (int i = 0; i < 2; ++i) soma += bcd_dos_dados(10 + 7 * i, 7);
        for (int i = 0; i < 19; ++i) soma += bcd_dos_dados(56 + 7 * i, 7);
      }
      decimal(texto, soma);
      return 0;
    }
    case 100:
    case 110:
    case 120:
      r = carrega_totais();
      if (r == 0) copia(texto, codigo == 100 ? g_cache->substituicao : codigo == 110 ? g_cache->isento : g_cache->nao_tributado, 15);
      return r;
    // MFD printers add two 7-byte figures of command 87. The older ones read one 7-byte variable.
    case 300: return mfd() ? soma_87(texto, 168, 189) : variavel_bcd(texto, 4, 7);
    case 330: return mfd() ? soma_87(texto, 154, 175) : variavel_bcd(texto, 5, 7);
    case 360: return mfd() ? soma_87(texto, 161, 182) : variavel_bcd(texto, 30, 7);
    default: break;
  }
  // 200..229 and 250..279 give the n-th ICMS or ISS rate's total, counting from 0.
  if (codigo >= 200 && codigo < 230) return total_aliquota(texto, TIPO_ICMS, codigo - 200);
  if (codigo >= 250 && codigo < 280) return total_aliquota(texto, TIPO_ISS, codigo - 250);
  return FALHA_NAO_SUPORTADO;
}

int le_info_modo(char *texto, int codigo, int descarta) {
  if (texto == nullptr) return FALHA_ARGUMENTO;
  // texto is emptied before anything else, so a rejected code leaves it empty.
  texto[0] = '\0';
  if (descarta != 0) libera_cache();
  // Code 0 only empties the text, or drops the cache when descarta is set, and succeeds.
  if (codigo == 0) return 0;
  if ((codigo >= 500 && codigo <= 549) || codigo > 360 || codigo < 0) return FALHA_NAO_SUPORTADO;
  if (!aloca_cache()) return FALHA_BUFFER;
  const int r = le_info(texto, codigo);
  // On failure texto is emptied again, so no partial text reaches the caller.
  if (r != 0) texto[0] = '\0';
  return r;
}

// The 7-byte BCD amounts compared from their first non-zero byte: the paid amount against the subtotal.
bool pago_cobre(const uint8_t *pago, const uint8_t *subtotal) { return std::memcmp(pago, subtotal, 7) >= 0; }

}  // namespace

int le_estado(uint8_t *estado) { return ECFBMTC_le_estado_do_ecf(estado); }
bool estado_lido(uint8_t *estado) { return le_estado(estado) == 0; }

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int ECFIF_le_info(char *texto, int codigo) {
  const int r = le_info_modo(texto, codigo, 1);
  if (r == 0) log(LOG_ENTRADA, "le_info(%d):%s.", codigo, texto);
  else if (r != FALHA_NAO_SUPORTADO) log(LOG_ENTRADA, "le_info(%d)=%d.", codigo, r);
  return r;
}

// modo is passed as descarta, so a modo of 0 keeps the cache between calls.
int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  const int r = le_info_modo(texto, codigo, modo);
  if (r == 0) log(LOG_ENTRADA, "le_info_modo(%d,%d):%s.", codigo, modo, texto);
  else if (r != FALHA_NAO_SUPORTADO) log(LOG_ENTRADA, "le_info_modo(%d,%d)=%d.", codigo, modo, r);
  return r;
}

int ECFIF_le_tributacao(int indice, void *entrada) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  // The 10-byte record: [0] kind, [1..2] two-character code, [3] zero, [4..8] "NN.NN", [9] zero.
  uint8_t *registro = static_cast<uint8_t *>(entrada);
  if (registro == nullptr) return FALHA_ARGUMENTO;
  static const char *const kFixos[] = {"FF", "II", "NN", "SF", "SI", "SN"};
  static const uint8_t kTiposFixos[] = {4, 5, 6, 24, 25, 26};
  uint8_t tipo = 0;
  char codigo[3] = {};
  char percentual[6] = "00.00";
  // Entries 16..18 exist on every printer. Entries 19..21 exist on MFD printers only and fall
  // through to the index failure on the others.
  if (indice >= 16 && indice <= 18) {
    tipo = kTiposFixos[indice - 16];
    std::memcpy(codigo, kFixos[indice - 16], 2);
  } else if (mfd() && indice >= 19 && indice <= 21) {
    tipo = kTiposFixos[indice - 16];
    std::memcpy(codigo, kFixos[indice - 16], 2);
  } else if (indice >= 0 && indice <= 15) {
    int r = ECFBMTC_exec(26);
    uint8_t iss[2] = {};
    char digitos[5];
    if (r == 0) {
      // Rate i's 2 BCD bytes start at 1+2*i. For example, index 0 uses bytes 1 and 2.
      texto_bcd_dos_dados(digitos, 1 + 2 * indice, 2);
      // The service bits in variable 29 are read only for a programmed rate.
      r = std::strcmp(digitos, "0000") == 0 ? 0 : le_variavel(29);
      if (r == 0) std::memcpy(iss, dados(), 2);
    }
    if (r != 0) {
      log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
      return r;
    }
    std::snprintf(codigo, sizeof codigo, "%02d", indice + 1);
    // For example, the digits "1800" give "18.00".
    std::snprintf(percentual, sizeof percentual, "%.2s.%.2s", digitos, digitos + 2);
    if (std::strcmp(digitos, "0000") == 0) {
      tipo = TIPO_NAO_PROGRAMADA;
    } else {
      // Rates 0..7 use iss[0] and rates 8..15 use iss[1], highest bit first. For example, index 9
      // tests bit 6 of iss[1].
      const bool servico = indice < 8 ? (iss[0] >> (7 - indice) & 1) != 0 : (iss[1] >> (15 - indice) & 1) != 0;
      tipo = servico ? TIPO_ISS : TIPO_ICMS;
    }
  } else {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, FALHA_INDICE);
    return FALHA_INDICE;
  }
  registro[0] = tipo;
  std::memcpy(registro + 1, codigo, 2);
  registro[3] = 0;
  std::memcpy(registro + 4, percentual, 5);
  registro[9] = 0;
  log(LOG_RESULTADO, "%s%d %s %s%%.", prefixo, tipo, codigo, percentual);
  return 0;
}

int ECFIF_le_cnf(int indice, void *registro) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_cnf(%d):", indice);
  char *destino = static_cast<char *>(registro);
  if (destino == nullptr) return FALHA_ARGUMENTO;
  char nome[17] = {};
  // On the older printers, indices 50 and 51 are fixed names that need no printer read.
  if (!mfd() && (indice == 50 || indice == 51)) {
    std::strcpy(nome, indice == 50 ? "SUPRIMENTO" : "SANGRIA");
  } else if ((mfd() && indice >= 0 && indice <= 30) || (!mfd() && indice >= 0 && indice < 50)) {
    const int r = le_variavel(mfd() ? 50 : 33);
    if (r != 0) return r;
    // MFD names sit every 19 bytes from 0. The older ones sit every 31 bytes from 12. A copy stops
    // at 16 characters, at a zero byte or at the data's end.
    const int posicao = mfd() ? 19 * indice : 31 * indice + 12;
    for (int i = 0; i < 16 && posicao + i < tam_dados() && dados()[posicao + i] != 0; ++i) {
      nome[i] = static_cast<char>(dados()[posicao + i]);
    }
  } else {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, FALHA_INDICE);
    return FALHA_INDICE;
  }
  destino[0] = 2;
  // Byte 0 is 2, followed by 16 blank-padded characters and a zero, so destino needs 18 bytes.
  std::snprintf(destino + 1, 17, "%-16s", nome);
  log(LOG_RESULTADO, "%s [%s]", prefixo, destino + 1);
  return 0;
}

int ECFIF_le_fabricacao(void) {
  log(LOG_ENTRADA, "le_fabricacao()...");
  // The replay mark is cleared first, so it is set again only when this read fails.
  zera_repeticao();
  uint8_t r18[ECFIF_TAM_FABRICACAO] = {};
  const int a = mfd() ? 20 : 10;
  const int b = mfd() ? 2046 : 2280;
  // Packs v modulo 10000 into two BCD bytes. For example, 1234 gives 0x12 0x34, and negative
  // values give 0.
  auto bcd4 = [](uint8_t *destino, int v) {
    v = v < 0 ? 0 : v % 10000;
    destino[0] = static_cast<uint8_t>((v / 1000) << 4 | (v / 100 % 10));
    destino[1] = static_cast<uint8_t>((v / 10 % 10) << 4 | (v % 10));
  };
  // Variables 11, 9, 59 (MFD only), the serial number and 10 are read in that order. The first
  // failure stops the chain.
  int r = le_variavel(11);
  int proprietarios = 0, reducoes = 0, restantes = 0;
  uint8_t crz[2] = {};
  if (r == 0) {
    proprietarios = static_cast<int>(bcd_dos_dados(0, 2));
    r = le_variavel(9);
  }
  if (r == 0) {
    std::memcpy(crz, dados(), 2);
    reducoes = static_cast<int>(bcd_dos_dados(0, 2));
    // MFD printers replace this difference with variable 59.
    restantes = b - reducoes;
    if (mfd()) {
      r = le_variavel(59);
      if (r == 0) restantes = static_cast<int>(bcd_dos_dados(0, 2));
    }
  }
  char serie[24] = {};
  if (r == 0) r = le_numero_serie(serie);
  if (r == 0) {
    // The 8 characters before the serial number's last hexadecimal digit, and that digit; missing ones are 0.
    int fim = static_cast<int>(std::strlen(serie)) - 1;
    while (fim >= 0 && std::isxdigit(static_cast<unsigned char>(serie[fim])) == 0) --fim;
    // The eight characters ending at the last hexadecimal digit are packed two per byte into bytes
    // 0..3. Positions before the string's start count as 0.
    for (int i = 0; i < 8; ++i) {
      const int p = fim - 7 + i;
      const int nibble = p >= 0 && p <= fim ? BMTCLOCAL_converte_ASCII_HEXA(serie[p]) & 0x0F : 0;
      r18[i / 2] = static_cast<uint8_t>(r18[i / 2] | (i % 2 == 0 ? nibble << 4 : nibble));
    }
    r = le_variavel(10);
  }
  if (r != 0) {
    // A failed read marks the call for ECFIF_repete to replay.
    marca_repeticao(REP_LE_FABRICACAO);
    log(LOG_RESULTADO, "le_fabricacao()=%d.", r);
    return r;
  }
  // Bytes 4..5 are variable 10 and bytes 6..7 the reduction count, both copied raw. Bytes 8..17
  // are the packed counts.
  std::memcpy(r18 + 4, dados(), 2);
  std::memcpy(r18 + 6, crz, 2);
  bcd4(r18 + 8, a - proprietarios);
  bcd4(r18 + 10, a);
  bcd4(r18 + 12, restantes);
  bcd4(r18 + 14, b);
  bcd4(r18 + 16, b);
  std::memcpy(ECFIF_retornado, r18, sizeof r18);
  ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
  log(LOG_ENTRADA, "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x CRO=%02x%02x CRZ=%02x%02x FAB=%02x%02x%02x%02x.",
      r18[8], r18[9], r18[10], r18[11], r18[14], r18[15], r18[4], r18[5], r18[6], r18[7], r18[0], r18[1], r18[2], r18[3]);
  return 0;
}

int ECFBMTC_le_estado_do_ecf(uint8_t *estado) {
  BMTCLOCAL_BLOCO &b = bloco();
  log(LOG_ENTRADA, "estad<%d>...", b.documento);
  int r = le_variavel(17);
  uint8_t e = 0;
  if (r == 0) {
    const uint8_t flags = dados()[0];
    // The two low bits of variable 17 decide first. 01 means a coupon is open, and 11 means a
    // coupon is in its payment phase.
    if ((flags & 0x03) == 0x01) {
      e = ECFIF_ESTADO_CUPOM;
    } else if ((flags & 0x03) == 0x03) {
      uint8_t pago[7] = {};
      r = le_variavel(22);
      if (r == 0) {
        std::memcpy(pago, dados(), 7);
        // Command 29's subtotal is compared with variable 22's paid amount.
        r = ECFBMTC_exec(29);
      }
      if (r == 0) {
        const bool nada_pago = std::memcmp(pago, "\0\0\0\0\0\0\0", 7) == 0;
        e = !nada_pago && pago_cobre(pago, dados()) ? 7 : ECFIF_ESTADO_CUPOM_PAGAMENTO;
      }
    } else if ((flags & 0x08) != 0) {
      e = ECFIF_ESTADO_RZ_FEITA;
      // A finished reduction also moves the driver's document to "found".
      muda_documento(BMTCLOCAL_DOC_ENCONTRADO);
    } else {
      r = le_variavel(27);
      if (r == 0) {
        // Any of the first three bytes of variable 27 being non-zero counts as open. That is
        // combined with the document the driver remembers.
        const bool aberto = dados()[0] != 0 || dados()[1] != 0 || dados()[2] != 0;
        switch (b.documento) {
          case BMTCLOCAL_DOC_NENHUM: e = aberto || b.dia == BMTCLOCAL_DIA_ABERTO ? ECFIF_ESTADO_LIVRE : ECFIF_ESTADO_DIA_FECHADO; break;
          case BMTCLOCAL_DOC_CUPOM:
            e = aberto ? ECFIF_ESTADO_INCERTO : ECFIF_ESTADO_LIVRE;
            // A coupon the driver remembered is cleared, whichever state is reported.
            muda_documento(BMTCLOCAL_DOC_NENHUM);
            break;
          case BMTCLOCAL_DOC_VINCULADO: e = ECFIF_ESTADO_CNF_VINCULADO; break;
          case BMTCLOCAL_DOC_CNF: e = ECFIF_ESTADO_CNF; break;
          case BMTCLOCAL_DOC_RELATORIO: e = ECFIF_ESTADO_RELATORIO; break;
          default:
            if (aberto) {
              e = ECFIF_ESTADO_INCERTO;
            } else {
              e = ECFIF_ESTADO_LIVRE;
              // An unknown document with nothing open is cleared to none.
              muda_documento(BMTCLOCAL_DOC_NENHUM);
            }
            break;
        }
      }
    }
  }
  if (r != 0) {
    log(LOG_ENTRADA, "estad<%d>r%d.", b.documento, r);
    return r;
  }
  // A null estado still runs every read and only skips the store.
  if (estado != nullptr) *estado = e;
  log(LOG_ENTRADA, "estad<%d>=%d.", b.documento, e);
  return 0;
}

int ECFIF_le_estado_do_ecf(uint8_t *estado) { return fpcomum::le_estado_do_ecf(driver, estado); }

}  // extern "C"

namespace {

// One reading of the selected sensors into the 5-byte record.
int le_sensores(int selecao) {
  uint8_t s[ECFIF_TAM_SENSORES] = {};
  // The three status-based sensors share one status read. Every failing read returns before
  // ECFIF_retornado is written.
  if ((selecao & (4 | 8 | 16)) != 0) {
    const int r = ECFBMTC_le_status();
    if (r != 0) return r;
    // Byte 1 reflects bit 7 of the first status byte. Byte 4 is always 0 and byte 2 is 1 whenever
    // its sensor is selected.
    if ((selecao & 4) != 0) s[1] = (st1() & 0x80) != 0 ? 1 : 0;
    if ((selecao & 8) != 0) s[4] = 0;
    if ((selecao & 16) != 0) s[2] = 1;
  }
  if ((selecao & 2) != 0) {
    const int r = ECFBMTC_exec(23);
    if (r != 0) return r;
    const bool aberta = dados()[0] != 0;
    // ECFBMTCAUX_logica_gaveta inverts the sense. For example, a non-zero answer with the flag set
    // gives 0.
    s[0] = aberta != (ECFBMTCAUX_logica_gaveta != 0) ? 1 : 0;
  }
  if ((selecao & 1) != 0) {
    const int r = le_variavel(20);
    if (r != 0) return r;
    s[3] = dados()[0] == 170 ? 1 : 0;
  }
  std::memcpy(ECFIF_retornado, s, sizeof s);
  ECFIF_tam_retorno = ECFIF_TAM_SENSORES;
  return 0;
}

int le_selec_sensores(const char *nome, int selecao) {
  return fpcomum::executa_retentando(driver, 3, [&] {
    // The "le_sensores()" title is logged only for the call from ECFIF_le_sensores that selects
    // every sensor.
    if (selecao == ECFIF_SENSORES_TODOS && std::strcmp(nome, "le_sensores") == 0) log(LOG_ENTRADA, "le_sensores()...");
    else log(LOG_ENTRADA, "le_selec_sensores(%d)...", selecao);
    const int r = le_sensores(selecao);
    char rotulo[32];
    std::snprintf(rotulo, sizeof rotulo, "%s()", nome);
    if (r == 0) fpcomum::dump(LOG_RESULTADO, rotulo, ECFIF_retornado, ECFIF_tam_retorno);
    else log(LOG_RESULTADO, "%s()=%d.", nome, r);
    return r;
  });
}

}  // namespace

extern "C" {

int ECFIF_le_sensores(void) { return le_selec_sensores("le_sensores", ECFIF_SENSORES_TODOS); }
int ECFIF_le_selec_sensores(int selecao) { return le_selec_sensores("le_selec_sensores", selecao); }
int ECFIF_sensores_ok(void) { return fpcomum::so_registra(driver, "sensores_ok()"); }

int ECFIF_mf_dia_livre(void) {
  int r = le_variavel(17);
  // A failed read is logged and reported as 0.
  if (r != 0) {
    log(LOG_ENTRADA, "mf_dia_livre()=%d, tratado como OK.", r);
    return 0;
  }
  // 5 when bit 7 of variable 17's byte is set, otherwise 0.
  r = (dados()[0] & 0x80) != 0 ? 5 : 0;
  log(LOG_ENTRADA, "mf_dia_livre()=%d.", r);
  return r;
}

}  // extern "C"
