// The Mecaf information reads: model and version, configuration, manufacture record, clock, sensors, tax rates,
// payment form and document names, and the numbered informations over a cache of the query record.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "mecaf_internal.h"
#include "pvalloc.h"
#include "pvfpbase.h"
#include "pvfplog.h"
#include "receptor.h"

using namespace mecaf;

namespace {

// Per-model values laid into the 24-byte answer of ECFIF_versao. The two versao bytes become the
// configuration version: 0x01,0x00 gives 256 and 0x00,0x80 gives 128.
struct Modelo {
  const char *nome;
  uint8_t versao[2];
  uint8_t colunas;
  uint8_t capacidades;
  uint8_t b10, b14, b20, b21;
};
// The first entry is the default. It is kept when the version answer starts with "100M" or
// parameter 47 matches no name.
constexpr Modelo kModelos[] = {{"FCP-500", {0x01, 0x00}, 48, 2, 0, 1, 10, 4},
                               {"FPE-301", {0x00, 0x80}, 40, 3, 0, 0, 10, 1},
                               {"FPE-302", {0x00, 0x80}, 40, 3, 0, 0, 10, 1}};

constexpr int kTamConsulta = 362;
// The packed Cache takes 1 + 362 + 16 × 12 = 555 bytes, exactly the allocation.
constexpr int kTamCache = 555;

#pragma pack(push, 1)
struct Tributo {
  uint8_t registro[11];
  uint8_t carregado;
};
// Zeroed when allocated, so the query and every tax record start unloaded. ECFIF_le_info_modo
// frees it for fresh reads, dropping both.
struct Cache {
  uint8_t carregado;
  char consulta[kTamConsulta];
  Tributo tributos[16];
};
#pragma pack(pop)
static_assert(sizeof(Cache) <= kTamCache, "cache");

Cache *g_cache = nullptr;

// Two digit characters become one packed BCD byte: "42" gives 0x42. Other characters are not
// checked.
uint8_t bcd(const char *t) { return static_cast<uint8_t>(((t[0] - '0') << 4) + (t[1] - '0')); }

// The BCD of characters de and de + 1 of an answer; a character the printer did not send gives a 0 digit.
uint8_t bcd(const std::string &t, size_t de) {
  const char par[2] = {de < t.size() ? t[de] : '0', de + 1 < t.size() ? t[de + 1] : '0'};
  return bcd(par);
}

// Parameter n into saida, as the printer sent it: 0 or the read's failure.
int parametro(int n, std::string *saida) {
  const int r = ECFMECAF_le_parametro(n);
  if (r != 0) return r;
  *saida = std::string(ECFIF_retornado, static_cast<size_t>(ECFIF_tam_retorno));
  return 0;
}

// Character i of an answer, 0 past its end.
char caracter(const std::string &t, size_t i) { return i < t.size() ? t[i] : '\0'; }

// ECFIF_le_configuracao stores this version little-endian in bytes 0 and 1.
int16_t versao_cfg() { return static_cast<int16_t>(ECFIF_cfg[0] | (ECFIF_cfg[1] << 8)); }
// Bytes 2 and 3 hold the version answer's first two bytes. The fallback in ECFIF_pega_configuracao
// leaves them zero, so the configuration is read again on the next call.
bool cfg_lida() { return ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0; }

int cache() {
  if (g_cache == nullptr) {
    if (ZALLOC_alocou(&g_cache, kTamCache) == 0) return 42;
    std::memset(g_cache, 0, kTamCache);
  }
  return 0;
}

// Command 31 runs once per cache lifetime. An answer shorter than 362 bytes gives 30 and leaves
// the cache unloaded.
int consulta() {
  int r = cache();
  if (r != 0) return r;
  if (g_cache->carregado) return 0;
  r = ECFMECAF_exec(31);
  if (r != 0) return r;
  if (ECFIF_tam_retorno < kTamConsulta) return 30;
  std::memcpy(g_cache->consulta, ECFIF_retornado, kTamConsulta);
  g_cache->carregado = 1;
  return 0;
}

// The target must hold n + 1 bytes; the result is always 0, so callers return it directly.
int copia(char *t, const char *origem, size_t n) {
  std::memcpy(t, origem, n);
  t[n] = '\0';
  return 0;
}

int da_consulta(char *t, int de, int n) {
  const int r = consulta();
  return r != 0 ? r : copia(t, g_cache->consulta + de, static_cast<size_t>(n));
}

int de_parametro(char *t, int p, size_t n) {
  std::string v;
  const int r = parametro(p, &v);
  return r != 0 ? r : copia(t, v.c_str(), n < v.size() ? n : v.size());
}

// Parses the first n characters with strtoll in base 10; empty text gives 0.
int64_t inteiro(const std::string &t, size_t n) { return std::strtoll(t.substr(0, n).c_str(), nullptr, 10); }

// The type of tax position n (0..15) by its record (loaded once into the cache).
int tipo_de(int posicao, int *tipo) {
  int r = cache();
  if (r != 0) return r;
  Tributo &t = g_cache->tributos[posicao];
  if (!t.carregado) {
    r = ECFMECAF_le_tributacao(posicao, t.registro);
    if (r != 0) return r;
    t.carregado = 1;
  }
  *tipo = t.registro[0];
  return 0;
}

// Scans positions 0..15 in order for the ordem-th one, counted from 0, whose type matches, and
// answers its 15-character field at 31 + 15 × position. With matches at positions 2 and 5, ordem 1
// reads offset 106. Each unloaded position costs one parameter read, and too few matches give
// FALHA_NAO_SUPORTADO.
int acumulado(char *t, int tipo_procurado, int ordem) {
  int vistos = 0;
  for (int p = 0; p < 16; ++p) {
    int tipo = 0;
    const int r = tipo_de(p, &tipo);
    if (r != 0) return r;
    if (tipo != tipo_procurado) continue;
    if (vistos++ == ordem) return da_consulta(t, 31 + 15 * p, 15);
  }
  return FALHA_NAO_SUPORTADO;
}

int uma_leitura(char *t, int codigo) {
  const int m = ECFMECAFLOCAL_modelo_rfd;
  // Codes 200..229 pick among positions of type 0 and 250..279 among positions of type 20, the
  // types ECFMECAF_le_tributacao assigns.
  if (codigo >= 200 && codigo <= 229) return acumulado(t, 0, codigo - 200);
  if (codigo >= 250 && codigo <= 279) return acumulado(t, 20, codigo - 250);
  switch (codigo) {
    case 1: return de_parametro(t, 96, 15);
    case 3: return de_parametro(t, 97, 15);
    case 2: {
      std::string a, b;
      int r = parametro(96, &a);
      if (r == 0) r = parametro(97, &b);
      if (r != 0) return r;
      // Parameter 96 minus parameter 97, each taken from its first 15 characters.
      std::snprintf(t, 24, "%" PRId64, inteiro(a, 15) - inteiro(b, 15));
      return 0;
    }
    case 20: case 70: {
      std::string p;
      int r = consulta();
      if (r == 0) r = parametro(40, &p);
      if (r != 0) return r;
      // The query field at 12 (19 characters) minus parameter 40: 1500 and 300 give 1200.
      std::snprintf(t, 24, "%" PRId64, inteiro(std::string(g_cache->consulta + 12, 19), 19) - inteiro(p, 19));
      return 0;
    }
    case 21: return da_consulta(t, 12, 19);
    case 22: return de_parametro(t, 40, 19);
    case 30: case 35: return copia(t, "0", 1);
    case 31: return da_consulta(t, 0, 6);
    case 33: {
      // Codes 33 to 39 answer from ECFMECAFLOCAL_modelo_rfd without reading the printer.
      const char *nome = m == 1 || m == 2 ? "MECAF" : (m == 3 || m == 4 ? "ELGIN" : "MORVATH");
      return copia(t, nome, std::strlen(nome));
    }
    case 34: case 38: {
      static const char *const kNomes[] = {"MECAF COMPACT FCR", "ECF 1E-3001", "ECF IF 500 1E", "ECF IF 400 2E"};
      const char *n = m >= 1 && m <= 4 ? kNomes[m - 1] : "KX 5005";
      return copia(t, n, std::strlen(n));
    }
    case 36: return copia(t, m == 1 || m == 2 ? "ME" : (m == 3 || m == 4 ? "EL" : "MV"), 2);
    case 37: {
      static const char kTipos[] = "3121";
      t[0] = m >= 1 && m <= 4 ? kTipos[m - 1] : 'B';
      t[1] = '\0';
      return 0;
    }
    case 39: return copia(t, " ", 1);
    case 40: return de_parametro(t, 47, 7);
    case 41: case 47: return copia(t, "20070103090807", 14);
    case 42: return de_parametro(t, 46, 2);
    case 51: return da_consulta(t, 6, 6);
    // ECFMCFAUX_le_coo_inicial's outcome is not reported; code 52 always answers 0.
    case 52: ECFMCFAUX_le_coo_inicial(t); return 0;
    case 53: return da_consulta(t, 358, 4);
    case 54: return da_consulta(t, 350, 4);
    case 55: return da_consulta(t, 354, 4);
    case 61: return copia(t, m == 0 ? "48" : (m == 1 || m == 2 ? "23" : (m == 3 || m == 4 ? "14" : "00")), 2);
    case 62: {
      static const char *const kCodigos[] = {"14", "04", "01", "10", "09"};
      return copia(t, m <= 4 ? kCodigos[m] : "00", 2);
    }
    case 63: {
      std::string p;
      const int r = parametro(47, &p);
      if (r != 0) return r;
      // Parameter 47 is read first, so a failed read fails code 63 even for the models that answer
      // without it.
      if (m == 0) return copia(t, "01", 2);
      if (m == 3) return copia(t, "02", 2);
      if (m > 4) return copia(t, "00", 2);
      const std::string nome = p.substr(0, 7);
      return copia(t, nome == "FPE-301" ? "01" : (nome == "FPE-302" ? "02" : (nome == "FCP-500" ? "03" : "00")), 2);
    }
    case 100: return da_consulta(t, 271, 15);
    case 110: return da_consulta(t, 286, 15);
    case 120: return da_consulta(t, 301, 15);
    case 300: return da_consulta(t, 331, 15);
    case 330: return da_consulta(t, 316, 15);
    case 360: return de_parametro(t, 37, 15);
    // FALHA_NAO_SUPORTADO also stops the retries in ECFIF_le_info_modo.
    default: return FALHA_NAO_SUPORTADO;
  }
}

}  // namespace

namespace mecaf {
bool versao_1_00() { return ECFMECAF_eh_versao_1_00() != 0; }
}  // namespace mecaf

extern "C" {

// Both answer 0 until the configuration has been read.
int ECFMECAF_eh_versao_1_00(void) { return cfg_lida() && versao_cfg() == 256 ? 1 : 0; }
int ECFMECAF_eh_versao_0_8(void) { return cfg_lida() && versao_cfg() == 128 ? 1 : 0; }

int ECFIF_versao(void) {
  int r = ECFMECAF_exec(39);
  if (r != 0) return r;
  const Modelo *m = &kModelos[0];
  // Otherwise the model comes from the first seven characters of parameter 47. The column count
  // set below follows the chosen model.
  if (std::strncmp(ECFIF_retornado, "100M", 4) != 0) {
    std::string p;
    r = parametro(47, &p);
    if (r != 0) return r;
    for (const Modelo &k : kModelos) {
      if (p.compare(0, 7, k.nome) == 0) m = &k;
    }
  }
  ECFMECAF_numero_colunas = m->colunas;
  log(LOG_FALHA, "Versao %x.%x para tratamento.", m->versao[0], m->versao[1]);
  // Every table entry has bit 1 of capacidades set, so bytes 18 and 19 of the answer are 1 and 40
  // for each.
  const bool cap1 = (m->capacidades & 2) != 0;
  const uint8_t v[24] = {m->versao[0], m->versao[1], '=', m->colunas, 7, 1, '-', 2, m->capacidades, 0, m->b10, 4, 'P',
                         5, m->b14, 16, 16, 3, static_cast<uint8_t>(cap1 ? 1 : 0), static_cast<uint8_t>(cap1 ? 40 : 0),
                         m->b20, m->b21, 0, 0};
  std::memcpy(ECFIF_retornado, v, sizeof v);
  ECFIF_tam_retorno = 24;
  return 0;
}

int ECFIF_le_fabricacao(void) {
  uint8_t f[ECFIF_TAM_FABRICACAO] = {};
  std::string p;
  int r = parametro(46, &p);
  if (r != 0) return r;
  // 10 minus the BCD of parameter 46's first two characters: "03" gives 7.
  f[9] = static_cast<uint8_t>(10 - bcd(p, 0));
  f[11] = 16;
  f[16] = 34;
  f[17] = 1;
  if ((r = parametro(42, &p)) != 0) return r;
  f[6] = bcd(p, 0);
  f[7] = bcd(p, 2);
  if ((r = parametro(49, &p)) != 0) return r;
  // Characters 2..9 of parameter 49 fill bytes 0..3 as four BCD pairs.
  for (size_t i = 0; i < 4; ++i) f[i] = bcd(p, 2 + 2 * i);
  if ((r = parametro(43, &p)) != 0) return r;
  f[4] = bcd(p, 0);
  f[5] = bcd(p, 2);
  std::memcpy(ECFIF_retornado, f, sizeof f);
  ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
  return 0;
}

int ECFIF_le_configuracao(uint8_t *cfg) {
  // Layout: bytes 0..1 are the version little-endian, 2..25 the version answer, 26..43 the
  // manufacture record, 44..45 parameter 48, 46 the state code, 47..49 parameter 83, 50..52
  // parameter 41, 53..72 the maker and 74..93 the model. Maker and model are space-padded to 20.
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  int r = ECFIF_versao();
  if (r != 0) return r;
  // Copied now because each later read overwrites ECFIF_retornado.
  std::memcpy(cfg + 2, ECFIF_retornado, 24);
  // The version answer's first two bytes are big-endian: 0x01,0x00 gives 256, stored as 0x00 then
  // 0x01.
  const int versao = cfg[2] * 256 + cfg[3];
  cfg[0] = static_cast<uint8_t>(versao & 0xFF);
  cfg[1] = static_cast<uint8_t>(versao >> 8);
  if ((r = ECFIF_le_fabricacao()) != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado, 18);
  std::string p;
  if ((r = parametro(48, &p)) != 0) return r;
  cfg[44] = bcd(p, 2);
  cfg[45] = bcd(p, 4);
  if ((r = parametro(83, &p)) != 0) return r;
  for (size_t i = 0; i < 3; ++i) cfg[47 + i] = bcd(p, 2 * i);
  if ((r = parametro(41, &p)) != 0) return r;
  for (size_t i = 0; i < 3; ++i) cfg[50 + i] = bcd(p, 2 * i);
  if ((r = ECFMECAF_le_estado_do_ecf(cfg + 46)) != 0) return r;
  std::string fabricante, modelo;
  // Version 128 gets fixed names. Other versions take the model from parameter 85, starting at its
  // first non-space within the first 25 characters and taking at most 20, never past character 25;
  // three leading spaces give characters 3..22.
  if (versao == 128) {
    fabricante = "Elgin";
    modelo = "ECF-IF 400 2E";
  } else {
    fabricante = "Morvath";
    if ((r = ECFMECAF_le_parametro(85)) != 0) return r;
    const std::string t(ECFIF_retornado, static_cast<size_t>(ECFIF_tam_retorno));
    const size_t inicio = t.find_first_not_of(' ');
    if (inicio != std::string::npos && inicio < 25) modelo = t.substr(inicio, std::min<size_t>(20, 25 - inicio));
  }
  fabricante.resize(20, ' ');
  modelo.resize(20, ' ');
  std::memcpy(cfg + 53, fabricante.data(), 20);
  std::memcpy(cfg + 74, modelo.data(), 20);
  return 0;
}

int ECFIF_pega_configuracao(void) {
  if (cfg_lida()) return 0;
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  if (r != 0) {
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    // The fallback puts 48, 7, 1 and '-' where the version answer's bytes 3..6 land (cfg 5..8).
    // Bytes 2 and 3 stay zero, so the next call reads again.
    ECFIF_cfg[5] = 48;
    ECFIF_cfg[6] = 7;
    ECFIF_cfg[7] = 1;
    ECFIF_cfg[8] = '-';
  }
  return r;
}

int ECFIF_le_relogio(void) {
  int r = ECFMECAF_exec(33);
  if (r != 0) return r;
  // Two-digit fields sit at characters 0, 3, 6, 9, 12 and 15. Year "07" becomes bytes 0x20,0x07
  // and "95" becomes 0x19,0x95.
  char d[18] = {};
  std::memcpy(d, ECFIF_retornado, ECFIF_tam_retorno < 17 ? static_cast<size_t>(ECFIF_tam_retorno) : 17);
  const uint8_t ano = bcd(d + 6);
  // Two-digit years from 80 on are of the last century: the printers' calendar begins in 1980.
  uint8_t rel[8] = {bcd(d), bcd(d + 3), static_cast<uint8_t>(ano < 0x80 ? 0x20 : 0x19), ano, bcd(d + 9),
                    bcd(d + 12), bcd(d + 15), 0};
  if ((r = ECFMECAF_le_status()) != 0) return r;
  // The last byte is bit 6 of status byte 1, as 0 or 64.
  rel[7] = static_cast<uint8_t>(ECFMECAF_le_status_bit(1, 6));
  std::memcpy(ECFIF_retornado, rel, sizeof rel);
  ECFIF_tam_retorno = 8;
  return 0;
}

int ECFIF_le_sensores(void) {
  const int r = ECFMECAF_le_status();
  if (r != 0) return r;
  // In order: status 3 bit 1 inverted, status 3 bit 6, status 4 bit 6 inverted, status 1 bit 3,
  // status 3 bit 0. The inverted ones are 0 or 1; the others keep the bit's own value, such as 64.
  const uint8_t v[5] = {static_cast<uint8_t>(ECFMECAF_le_status_bit(3, 1) == 0),
                        static_cast<uint8_t>(ECFMECAF_le_status_bit(3, 6)),
                        static_cast<uint8_t>(ECFMECAF_le_status_bit(4, 6) == 0),
                        static_cast<uint8_t>(ECFMECAF_le_status_bit(1, 3)),
                        static_cast<uint8_t>(ECFMECAF_le_status_bit(3, 0))};
  std::memcpy(ECFIF_retornado, v, sizeof v);
  ECFIF_tam_retorno = 5;
  return 0;
}

int ECFIF_modo_multiplicacao(void) {
  // -1 when the printer is not version 1.00 or the status cannot be read.
  if (!versao_1_00() || ECFMECAF_le_status() != 0) return -1;
  return ECFMECAF_le_status_bit(5, 2) != 0 ? 2 : 0;
}

int ECFMECAF_le_tributacao(int posicao, uint8_t *registro) {
  if (posicao < 0 || posicao > 18) return FALHA_FORA;
  if (registro == nullptr) return FALHA_ARGUMENTO;
  std::memset(registro, 0, 11);
  // Positions 16..18 are fixed, with types 4, 5 and 6 and codes 'F', 'I' and 'N'.
  if (posicao >= 16) {
    static const char kCodigos[] = "FIN";
    registro[0] = static_cast<uint8_t>(4 + posicao - 16);
    registro[1] = static_cast<uint8_t>(kCodigos[posicao - 16]);
    registro[2] = '0';
    registro[3] = '0';
    std::memcpy(registro + 5, "00.00", 5);
    return 0;
  }
  std::string p;
  int r = parametro(16 + posicao, &p);
  if (r != 0) return r;
  // Bytes 1..3 are 'T' and the two-digit position; bytes 5..9 are the parameter's first four
  // characters as "dd.dd".
  registro[1] = 'T';
  registro[2] = static_cast<uint8_t>('0' + posicao / 10);
  registro[3] = static_cast<uint8_t>('0' + posicao % 10);
  registro[5] = static_cast<uint8_t>(caracter(p, 0));
  registro[6] = static_cast<uint8_t>(caracter(p, 1));
  registro[7] = '.';
  registro[8] = static_cast<uint8_t>(caracter(p, 2));
  registro[9] = static_cast<uint8_t>(caracter(p, 3));
  // A rate of "0000" makes type 'c'. On version 1.00, positions from 1 on take type 20 or 0 from
  // parameter 86; elsewhere only position 0 is 20.
  if (p.compare(0, 4, "0000") == 0) {
    registro[0] = 'c';
  } else if (versao_1_00() && posicao >= 1) {
    std::string t;
    if ((r = parametro(86, &t)) != 0) return r;
    // Four positions per hex character, counted down from character 5: positions 1..3 use
    // character 5, 4..7 character 4, and 12..15 character 2. Position 6 is bit 2 of character 4.
    const int bits = mecaf::hexa(caracter(t, static_cast<size_t>(5 - posicao / 4)));
    registro[0] = static_cast<uint8_t>((bits >> (posicao % 4)) & 1 ? 20 : 0);
  } else {
    registro[0] = static_cast<uint8_t>(posicao == 0 ? 20 : 0);
  }
  return 0;
}

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  if (indice < 0 || indice > 14) return FALHA_FORA;
  if (nome == nullptr) return FALHA_ARGUMENTO;
  std::string p;
  const int r = parametro(50 + indice, &p);
  if (r != 0) return r;
  // nome needs 17 bytes: up to 16 characters of parameters 50..64 and a zero.
  copia(nome, p.c_str(), p.size() < 16 ? p.size() : 16);
  return 0;
}

int ECFIF_le_cnf(int indice, void *registro) {
  if (indice < 0 || indice > 14) return FALHA_FORA;
  if (registro == nullptr) return FALHA_ARGUMENTO;
  std::string p;
  const int r = parametro(66 + indice, &p);
  if (r != 0) return r;
  uint8_t *s = static_cast<uint8_t *>(registro);
  // 18 bytes: 2, then up to 16 characters of parameters 66..80, the rest zero.
  std::memset(s, 0, 18);
  s[0] = 2;
  std::memcpy(s + 1, p.data(), p.size() < 16 ? p.size() : 16);
  return 0;
}

int ECFIF_le_info(char *texto, int codigo) { return ECFIF_le_info_modo(texto, codigo, 1); }

int ECFIF_le_info_modo(char *texto, int codigo, int fresca) {
  log(0x04, "le_info_modo(%d,%d)...", codigo, fresca);
  int r = 0;
  // Up to five tries. With fresca the cache is freed each time, so the query and tax records are
  // read again. Code 0 answers empty text with 0, and codes 500..549 are unsupported without
  // reading the printer.
  for (int tentativa = 0; tentativa < 5; ++tentativa) {
    if (fresca != 0) ZALLOC_libera(&g_cache);
    if (texto != nullptr) texto[0] = '\0';
    if (codigo == 0) return 0;
    if (texto == nullptr) return FALHA_ARGUMENTO;
    r = codigo >= 500 && codigo <= 549 ? FALHA_NAO_SUPORTADO : uma_leitura(texto, codigo);
    if (r == 0) log(LOG_DETALHE, "le_info_modo(%d,%d):[%s].", codigo, fresca, texto);
    else log(LOG_DETALHE, "le_info_modo(%d,%d)=%d.", codigo, fresca, r);
    if (r == 0 || r == FALHA_NAO_SUPORTADO) break;
    // Other failures clear the text, wait 5 s and flush the serial buffers before the next try;
    // the last failure is returned.
    texto[0] = '\0';
    ECFMCFAUX_retardo(5);
    ECFMCFAUX_limpa_buffers_da_serial();
  }
  return r;
}

}  // extern "C"
