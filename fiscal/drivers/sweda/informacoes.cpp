// The information queries: the numbered information entry with its cache, the configuration record, the printer
// state, the last reduction's record, the tax table, the non-fiscal totalizers, the manufacturing data, the clock,
// summer time, the sensors, the fiscal memory's free days and the firmware gates.
#include <cstdio>
#include <cstring>
#include <string>

#include "pvalloc.h"
#include "pvecfif.h"
#include "pvvalue.h"
#include "recortes.h"
#include "sweda_internal.h"

using namespace sweda;

namespace {

// ---- The information cache --------------------------------------------------------------------------------------

#pragma pack(push, 1)
struct Cache {
  // Each bit is set only after the matching text was read and stored; the whole byte starts at
  // zero when the cache is allocated, so a newly allocated cache counts nothing as read.
  uint8_t lidos;               // CACHE_*
  // 56 bytes hold the 55 characters kept by registro() plus the terminator.
  char registro[56];           // ECF_GeraRFD, 55 characters
  // 890 bytes hold the 889 characters kept by parciais() plus the terminator.
  char parciais[890];          // ECF_VerificaTotalizadoresParciaisMFD
  char gravacao_usuario[21];
  char gravacao_software[21];
  char memoria_adicional[6];
};
#pragma pack(pop)
// The packed layout is pinned: offsets follow the sizes 1 + 56 + 890 + 21 + 21 + 6, for a total of
// 995 bytes, so resizing a field makes this assertion fail until the numbers are brought in line.
static_assert(sizeof(Cache) == 995 && offsetof(Cache, parciais) == 57 && offsetof(Cache, gravacao_usuario) == 947 &&
                  offsetof(Cache, gravacao_software) == 968 && offsetof(Cache, memoria_adicional) == 989,
              "information cache");

enum : uint8_t { CACHE_REGISTRO = 1, CACHE_PARCIAIS = 2, CACHE_GRAVACAO = 4 };

// Allocated lazily by cache() and freed by libera_cache(); ECFIF_le_info_modo frees it when called
// with a nonzero mode, so the next queries read fresh texts from the library.
Cache *g_cache = nullptr;

// Allocates and zeroes the cache on first use and hands back the same block afterwards; when
// ZALLOC_alocou reports 0 the query fails with FALHA_CACHE.
int cache(Cache **c) {
  if (g_cache == nullptr) {
    if (ZALLOC_alocou(&g_cache, sizeof(Cache)) == 0) return FALHA_CACHE;
    std::memset(g_cache, 0, sizeof(Cache));
  }
  *c = g_cache;
  return 0;
}

// The cached texts, read on first use; a failed read leaves the flag clear for the next query.
int registro(const char **texto) {
  Cache *c = nullptr;
  int r = cache(&c);
  if (r != 0) return r;
  if ((c->lidos & CACHE_REGISTRO) == 0) {
    char lido[1024] = "";
    const int v = ECF_GeraRFD(lido);
    log(LOG_RESULTADO, "ECF_GeraRFD(%s)=%d(*).", lido, v);
    r = mapeia(v);
    if (r != 0) return r;
    // Keeps the first 55 characters of the RFD text; informacao() slices offsets 24, 44 and 45 out
    // of it, and le_crz() reads offset 45 from a fresh copy.
    trecho(c->registro, lido, 0, 55);
    c->lidos |= CACHE_REGISTRO;
  }
  *texto = c->registro;
  return 0;
}

int parciais(const char **texto) {
  Cache *c = nullptr;
  int r = cache(&c);
  if (r != 0) return r;
  if ((c->lidos & CACHE_PARCIAIS) == 0) {
    char lido[1024] = "";
    // The 889 characters kept here are the 14-character totals that total_da_aliquota (at 14 *
    // index) and parcial_em (fixed positions from 225 up) slice out.
    r = mapeia(ECF_VerificaTotalizadoresParciaisMFD(lido));
    if (r != 0) return r;
    trecho(c->parciais, lido, 0, 889);
    c->lidos |= CACHE_PARCIAIS;
  }
  *texto = c->parciais;
  return 0;
}

// Hands back the whole cache because the callers pick one of several fields from it.
int gravacoes(const Cache **saida) {
  Cache *c = nullptr;
  int r = cache(&c);
  if (r != 0) return r;
  if ((c->lidos & CACHE_GRAVACAO) == 0) {
    char a[64] = "", b[64] = "", d[64] = "";
    r = mapeia(ECF_DataHoraGravacaoUsuarioSWBasicoMFAdicional(a, b, d));
    if (r != 0) return r;
    trecho(c->gravacao_usuario, a, 0, 20);
    trecho(c->gravacao_software, b, 0, 20);
    trecho(c->memoria_adicional, d, 0, 5);
    c->lidos |= CACHE_GRAVACAO;
  }
  *saida = c;
  return 0;
}

// ---- Answers --------------------------------------------------------------------------------------------------

// A text query of the library: its first n characters.
template <typename F>
int texto_de(F consulta, int n, std::string *s) {
  // On failure *s is left untouched; on success it holds at most n characters of the library's
  // answer, with n at most 20 in the calls below, well inside both buffers.
  char lido[128] = "";
  const int r = mapeia(consulta(lido));
  if (r == 0) {
    char t[128];
    trecho(t, lido, 0, n);
    *s = t;
  }
  return r;
}

// Copies the 64-bit value's bytes into a BIN8 and formats that as decimal text with _8toa.
std::string decimal(uint64_t v) {
  char t[PVVALUE_TEXTO_BIN8];
  BIN8 b;
  std::memcpy(b, &v, sizeof b);
  return _8toa(t, b);
}

// Reads the payment sum kept in SWLOCAL_d as a raw 64-bit value.
uint64_t soma_de_pagamentos() {
  uint64_t v = 0;
  std::memcpy(&v, SWLOCAL_d.soma_pagamentos, sizeof v);
  return v;
}

// Gates the queries that the code only allows when the configured firmware version reads exactly
// 0x115.
int portao() { return ECFSW_eh_versao_1_15() != 0 ? 0 : FALHA_NAO_SUPORTADO; }

int modelo_nome(std::string *nome) {
  char marca[64] = "", modelo[64] = "", tipo[64] = "";
  const int r = mapeia(ECF_MarcaModeloTipoImpressoraMFD(marca, modelo, tipo));
  if (r != 0) return r;
  char t[32];
  trecho(t, modelo, 0, 20);
  *nome = t;
  // Padding to 20 with spaces lets the name compare equal to the space-padded names of kModelos.
  nome->resize(20, ' ');
  return 0;
}

// Maps a six-digit firmware text to the two-digit code answered for information 63.
struct Codigo63 {
  const char *firmware;
  const char *codigo;
};
// One model: the code answered for information 62 and the firmware table used for 63; ST1000/ST100
// and ST200/ST120/ST2000 share tables.
struct Modelo62 {
  const char *nome;
  const char *codigo;
  const Codigo63 *firmwares;
  int n;
};
constexpr Codigo63 kSt1000[] = {{"010003", "01"}, {"010004", "01"}, {"020000", "03"}, {"020001", "04"}};
constexpr Codigo63 kSt200[] = {{"010001", "01"}, {"010005", "02"}};
constexpr Codigo63 kSt2500[] = {{"010005", "01"}};
constexpr Modelo62 kModelos[] = {
    {"IF ST1000           ", "18", kSt1000, 4}, {"IF ST100            ", "17", kSt1000, 4},
    {"IF ST200            ", "19", kSt200, 2},  {"IF ST120            ", "20", kSt200, 2},
    {"IF ST2000           ", "21", kSt200, 2},  {"IF ST2500           ", "22", kSt2500, 1},
};

// For example, model "IF ST200" with firmware "010005" answers "19" for code 62 and "02" for code
// 63. An unlisted firmware gives "00", and an unlisted model gives FALHA_NAO_SUPORTADO.
int codigo_do_modelo(int codigo, std::string *s) {
  std::string nome;
  int r = modelo_nome(&nome);
  if (r != 0) return r;
  for (const Modelo62 &m : kModelos) {
    if (nome != m.nome) continue;
    if (codigo == 62) {
      *s = m.codigo;
      return 0;
    }
    std::string firmware;
    r = texto_de([](char *t) { return ECF_VersaoFirmwareMFD(t); }, 6, &firmware);
    if (r != 0) return r;
    *s = "00";
    // The whole table is scanned and the last matching entry wins.
    for (int i = 0; i < m.n; ++i) {
      if (firmware == m.firmwares[i].firmware) *s = m.firmwares[i].codigo;
    }
    return 0;
  }
  return FALHA_NAO_SUPORTADO;
}

// Percentage in use = 100 - free * 100 / total; for example, total 1000 and free 250 give 100 -
// 25000 / 1000 = 75.
int ocupacao_da_mfd(std::string *s) {
  std::string total, livre;
  int r = texto_de([](char *t) { return ECF_TamanhoTotalMFD(t); }, 10, &total);
  if (r == 0) r = texto_de([](char *t) { return ECF_TotalLivreMFD(t); }, 10, &livre);
  if (r != 0) return r;
  log(LOG_CONSULTA, "MFD tamtotal[%s].", total.c_str());
  log(LOG_CONSULTA, "MFD tamlivre[%s].", livre.c_str());
  // A total not above the free space, including a total of 0, answers "0" before any division.
  if (numero(total.c_str()) <= numero(livre.c_str())) {
    *s = "0";
    return 0;
  }
  VALOR vt, vl, cem, quociente, ocupado;
  _VALOR_atov(vt, std::to_string(numero(total.c_str())).c_str());
  _VALOR_atov(vl, std::to_string(numero(livre.c_str())).c_str());
  _VALOR_mul_long(vl, vl, 100);
  _VALOR_op_divide(quociente, vl, vt);
  _VALOR_atov(cem, "100");
  _VALOR_op_menos(ocupado, cem, quociente);
  char t[32];
  _VALOR_btoa(ocupado, t, 4);
  *s = t;
  return 0;
}

// The taxed total of the n-th ICMS (kind 0) or ISS (kind 20) rate of the tax table.
int total_da_aliquota(int tipo, int n, std::string *s) {
  // achadas starts at -1 so that the first entry of the wanted kind makes it 0. For example, n = 1
  // over kinds 0, 20, 0 stops at i = 2. The loop ends early on a read error.
  int achadas = -1, indice = -1;
  for (int i = 0; i < 30 && achadas < n; ++i) {
    uint8_t entrada[11];
    if (ECFIF_le_tributacao(i, entrada) != 0) break;
    if (entrada[0] == tipo && ++achadas == n) indice = i;
  }
  if (indice < 0) return FALHA_NAO_SUPORTADO;
  // Indexes 0–15 keep the 14-character slice within the first 224 characters, below the fixed
  // totals read from 225 on.
  if (indice > 15) return FALHA_INDICE;
  const char *p = nullptr;
  const int r = parciais(&p);
  if (r != 0) return r;
  char t[16];
  trecho(t, p, 14 * indice, 14);
  *s = t;
  return 0;
}

int parcial_em(int posicao, std::string *s) {
  const char *p = nullptr;
  const int r = parciais(&p);
  if (r != 0) return r;
  char t[16];
  trecho(t, p, posicao, 14);
  *s = t;
  return 0;
}

int informacao(int codigo, std::string *s) {
  const char *rfd = nullptr;
  const Cache *grav = nullptr;
  int r = 0;
  switch (codigo) {
    case 1: return texto_de([](char *t) { return ECF_SubTotal(t); }, 14, s);
    // Code 2 answers the payment sum kept locally; code 3 answers subtotal minus that sum.
    case 2: *s = decimal(soma_de_pagamentos()); return 0;
    case 3: {
      std::string sub;
      r = texto_de([](char *t) { return ECF_SubTotal(t); }, 14, &sub);
      if (r != 0) return r;
      const uint64_t subtotal = numero(sub.c_str()), pago = soma_de_pagamentos();
      *s = subtotal > pago ? decimal(subtotal - pago) : "0";
      return 0;
    }
    case 20: case 70: case 21: case 22: {
      std::string gt, vb;
      r = texto_de([](char *t) { return ECF_GrandeTotal(t); }, 18, &gt);
      if (r == 0) r = texto_de([](char *t) { return ECF_VendaBruta(t); }, 18, &vb);
      if (r != 0) return r;
      if (codigo == 21) *s = gt;
      else if (codigo == 22) *s = vb;
      else *s = decimal(numero(gt.c_str()) - numero(vb.c_str()));
      return 0;
    }
    case 30: {
      int flags = 0;
      r = mapeia(ECF_FlagsFiscais3MFD(&flags));
      log(LOG_CONSULTA, "FlagsFiscaisMFD=%d [%X].", flags, static_cast<unsigned>(flags));
      // Only bit 0x10 of the fiscal flags is reported, as "1" or "0".
      if (r == 0) *s = (flags & 0x10) != 0 ? "1" : "0";
      return r;
    }
    case 31: return texto_de([](char *t) { return ECF_NumeroCaixa(t); }, 4, s);
    case 32: case 39: case 53: {
      r = registro(&rfd);
      if (r != 0) return r;
      char t[24];
      // Slices of the cached RFD text: code 32 takes 20 characters at 24, code 39 takes 1 at 44,
      // and code 53 takes the 4-digit reduction counter at 45.
      if (codigo == 32) trecho(t, rfd, 24, 20);
      if (codigo == 39) trecho(t, rfd, 44, 1);
      if (codigo == 53) trecho(t, rfd, 45, 4);
      *s = t;
      // With ECFSWAUX_incrementa_crz set, the counter is answered plus one, for example "0041"
      // gives "42".
      if (codigo == 53 && ECFSWAUX_incrementa_crz != 0) *s = decimal(numero_em(rfd, 45, 4) + 1);
      return 0;
    }
    case 33: case 34: case 38: {
      char marca[64] = "", modelo[64] = "", tipo[64] = "";
      r = mapeia(ECF_MarcaModeloTipoImpressoraMFD(marca, modelo, tipo));
      if (r != 0) return r;
      char t[24];
      // Code 33 gets the brand cut to 15 characters; codes 34 and 38 both get the model cut to 20.
      trecho(t, codigo == 33 ? marca : modelo, 0, codigo == 33 ? 15 : 20);
      *s = t;
      return 0;
    }
    case 35: *s = "1"; return 0;
    case 36: *s = "SW"; return 0;
    case 37: {
      const int modelo = ECF_VerificaModeloEcf();
      // A model number of 0 is answered with mapeia(0) instead of text.
      if (modelo == 0) return mapeia(0);
      *s = std::to_string(modelo);
      return 0;
    }
    case 40: return texto_de([](char *t) { return ECF_VersaoFirmwareMFD(t); }, 6, s);
    case 41: case 47: {
      r = gravacoes(&grav);
      if (r != 0) return r;
      char t[16];
      // Code 41 gets the software recording date, code 47 the user recording date.
      data_de_gravacao(t, codigo == 41 ? grav->gravacao_software : grav->gravacao_usuario);
      *s = t;
      return 0;
    }
    case 42: return texto_de([](char *t) { return ECF_NumeroSubstituicoesProprietario(t); }, 4, s);
    case 43: return texto_de([](char *t) { return ECF_CNPJMFD(t); }, 20, s);
    case 44: return texto_de([](char *t) { return ECF_InscricaoEstadualMFD(t); }, 20, s);
    case 48: *s = "000001"; return 0;
    case 49: return (r = portao()) != 0 ? r : ocupacao_da_mfd(s);
    case 51: case 52: {
      char coo[16] = "";
      // Code 51 reads the current COO, code 52 the initial COO; *s changes only when the read
      // returns 0.
      r = codigo == 51 ? SWDCONLOCAL_le_COO(nullptr, coo) : ECFSW_le_coo_inicial(coo);
      if (r == 0) *s = coo;
      return r;
    }
    case 54: return texto_de([](char *t) { return ECF_NumeroCuponsCancelados(t); }, 4, s);
    case 55: return texto_de([](char *t) { return ECF_NumeroIntervencoes(t); }, 4, s);
    case 56: return texto_de([](char *t) { return ECF_ContadorCupomFiscalMFD(t); }, 6, s);
    case 57: return texto_de([](char *t) { return ECF_NumeroOperacoesNaoFiscais(t); }, 6, s);
    case 58: return texto_de([](char *t) { return ECF_ContadorRelatoriosGerenciaisMFD(t); }, 6, s);
    case 59: return texto_de([](char *t) { return ECF_ContadorComprovantesCreditoMFD(t); }, 4, s);
    case 61: *s = "38"; return 0;
    case 62: case 63: return (r = portao()) != 0 ? r : codigo_do_modelo(codigo, s);
    // Fixed offsets of 14-character totals in the partial-totalizer text.
    case 100: return parcial_em(255, s);
    case 110: return parcial_em(225, s);
    case 120: return parcial_em(240, s);
    case 300: return parcial_em(345, s);
    case 330: return parcial_em(315, s);
    case 360: return parcial_em(330, s);
    case 900: return parcial_em(390, s);
    case 930: return parcial_em(360, s);
    case 960: return parcial_em(375, s);
    default: break;
  }
  // Codes not in the switch fall here: 200–229 pick the n-th ICMS rate and 250–279 the n-th ISS
  // rate, counting from 0.
  if (codigo >= 200 && codigo <= 229) return total_da_aliquota(0, codigo - 200, s);
  if (codigo >= 250 && codigo <= 279) return total_da_aliquota(20, codigo - 250, s);
  return FALHA_NAO_SUPORTADO;
}

// Digits of a text as BCD bytes, two a byte.
void bcd(uint8_t *destino, const char *digitos, int bytes) {
  // Takes at most 2 * bytes characters, so bytes must stay at or below 7 for the 16-byte buffer.
  // Short texts are left-padded with '0'; for example, "12" with 2 bytes becomes "0012" before
  // each pair goes to SWDLOCAL_conv2_bcd2.
  char t[16];
  trecho(t, digitos, 0, 2 * bytes);
  while (static_cast<int>(std::strlen(t)) < 2 * bytes) std::memmove(t + 1, t, std::strlen(t) + 1), t[0] = '0';
  for (int i = 0; i < bytes; ++i) destino[i] = static_cast<uint8_t>(SWDLOCAL_conv2_bcd2(t, 2 * i));
}

void bcd_numero(uint8_t *destino, uint64_t v, int bytes) {
  char t[24];
  // Keeps v modulo 100000000, zero-padded to 2 * bytes digits, then converts only the last 2 *
  // bytes digits. For example, 123456 with 2 bytes gives "3456", and 5 gives "0005".
  std::snprintf(t, sizeof t, "%0*llu", 2 * bytes, static_cast<unsigned long long>(v % 100000000ULL));
  bcd(destino, t + std::strlen(t) - 2 * bytes, bytes);
}

// Fills the configuration block: [0..1] firmware version high byte first, [2..25] version answer,
// [26..43] manufacturing data, [44..45] cash-register number, [46] state, [47..49] date, [50..52]
// COO, [53..72] model name, [74..93] model letter padded with spaces.
int le_configuracao(uint8_t *cfg) {
  int r = ECFIF_versao();
  if (r != 0) return r;
  std::memcpy(cfg + 2, ECFIF_retornado, ECFIF_tam_retorno < 24 ? static_cast<size_t>(ECFIF_tam_retorno) : 24);
  cfg[0] = static_cast<uint8_t>(ECFIF_versao_firmware >> 8);
  cfg[1] = static_cast<uint8_t>(ECFIF_versao_firmware & 0xFF);
  r = ECFIF_le_fabricacao();
  if (r != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado, ECFIF_tam_retorno < 18 ? static_cast<size_t>(ECFIF_tam_retorno) : 18);
  // When the port cannot be configured, bytes 44–45 and 47–94 stay as the caller zeroed them and
  // the call still succeeds with the state.
  if (SWDCONLOCAL_configura_porta() == 0) {
    char caixa[16] = "", data[16] = "", coo[16] = "";
    int v = ECF_NumeroCaixa(caixa);
    r = mapeia(v);
    log(LOG_RESULTADO, "ECF_NumeroCaixa(%s)=%d[%d].", caixa, v, r);
    if (r == 0) {
      bcd(cfg + 44, caixa, 2);
      v = ECF_DataMovimento(data);
      r = mapeia(v);
      log(LOG_RESULTADO, "ECF_DataMovimento(%s)=%d[%d].", data, v, r);
    }
    if (r == 0) {
      bcd(cfg + 47, data, 3);
      v = ECF_RetornaCOO(coo);
      r = mapeia(v);
      log(LOG_RESULTADO, "ECF_RetornaCOO(%s)=%d[%d].", coo, v, r);
    }
    std::string modelo;
    if (r == 0) {
      bcd(cfg + 50, coo, 3);
      r = modelo_nome(&modelo);
      log(LOG_RESULTADO, "ECF_MarcaModeloTipoImpressoraMFD(%s)=%d.", modelo.c_str(), r);
    }
    if (r == 0) {
      std::memcpy(cfg + 53, modelo.c_str(), 20);
      cfg[73] = 0;
      const int numero_modelo = ECF_VerificaModeloEcf();
      // A model number of 0 records a failure, but the letter is still written; r is checked only
      // afterwards.
      if (numero_modelo == 0) r = mapeia(0);
      char letra = '_';
      SWDCONLOCAL_trata_modelo(&letra, numero_modelo);
      std::memset(cfg + 74, ' ', 20);
      cfg[74] = static_cast<uint8_t>(letra);
      cfg[94] = 0;
    }
    if (r != 0) {
      log(LOG_RESULTADO, "le_configuracao()=%d.", r);
      return r;
    }
  }
  // The state is written in every successful path, after the steps above, between the cash number
  // and the date.
  ECFSW_le_estado_do_ecf(cfg + 46);
  log(LOG_RESULTADO, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[1],
      reinterpret_cast<const char *>(cfg + 53), reinterpret_cast<const char *>(cfg + 74), cfg[44], cfg[45], cfg[47],
      cfg[48], cfg[49], cfg[50], cfg[51], cfg[52], cfg[46]);
  return 0;
}

// Kept between calls, so sensors not covered by the selection keep their last value in the answer.
uint8_t g_sensores[5];

int sensores_uma_vez(int selecao) {
  char palavra[16];
  const int r = SWDCONLOCAL_le_status(palavra);
  if (r != 0) return r;
  // Selection bits 0x17 refresh the four sensors taken from the status word: a digit index and a
  // bit mask for each. Bit 0x8 of the selection only resets the fifth sensor to 0.
  if ((selecao & 0x17) != 0) {
    static const int kSensores[4][2] = {{0, 0x8}, {0, 0x1}, {0, 0x2}, {4, 0x8}};
    for (int i = 0; i < 4; ++i) g_sensores[i] = (digito_status(palavra, kSensores[i][0]) & kSensores[i][1]) != 0;
    // With bit 0x10 of ECFSW_flags set, the first sensor's reading is inverted.
    if ((ECFSW_flags & 0x10) != 0) g_sensores[0] = g_sensores[0] != 0 ? 0 : 1;
  }
  if ((selecao & 0x8) != 0) g_sensores[4] = 0;
  // The answer is the five sensor bytes in ECFIF_retornado.
  std::memcpy(ECFIF_retornado, g_sensores, sizeof g_sensores);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof g_sensores);
  return 0;
}

// Reads the version as a 16-bit number from configuration bytes 0 and 1, for example 0x01, 0x15
// gives 0x115. It returns -1 when the configuration cannot be read, which fails every version
// gate.
int versao_lida() {
  if (ECFIF_pega_configuracao() != 0) return -1;
  return ECFIF_cfg[0] * 256 + ECFIF_cfg[1];
}

}  // namespace

namespace sweda {

// Dropping the cache makes every cached text be read again on next use.
void libera_cache() {
  if (g_cache != nullptr) ZALLOC_libera(&g_cache);
  g_cache = nullptr;
}

// The status word and the extended status decide the state; a 0 from estado_pelo_status leaves the
// choice to the type of the last document.
int le_estado_uma_vez(uint8_t *estado) {
  log(LOG_ENTRADA, "le_estado_do_ecf()...");
  char palavra[16];
  int r = SWDCONLOCAL_le_status(palavra);
  if (r != 0) return r;
  int estendido = 0;
  int v = ECF_StatusEstendidoMFD(&estendido);
  r = mapeia(v);
  log(LOG_RESULTADO, "ECF_StatusEstendidoMFD(0x%02X)=%d[retZ=%d].", static_cast<unsigned>(estendido), v, r);
  if (r != 0) return r;
  int s = estado_pelo_status(palavra, estendido);
  if (s == 0) {
    char tipo[16] = "";
    v = ECF_TipoUltimoDocumento(tipo);
    r = mapeia(v);
    log(LOG_RESULTADO, "ECF_TipoUltimoDocumento(%s)=%d[retZ=%d].", tipo, v, r);
    if (r != 0) return r;
    s = estado_pelo_documento(tipo, palavra);
  }
  *estado = static_cast<uint8_t>(s);
  return 0;
}

// estado starts at 0 and the call's result code is not checked.
int estado_do_ecf() {
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  return estado;
}

// The same program call serves both directions, so it is made only when the flag read ('1' means
// on) differs from the one asked for.
int ajusta_verao(int entra) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char texto[16] = "";
  r = mapeia(ECF_VerificaHorarioVerao(texto));
  if (r != 0) return r;
  if ((texto[0] == '1') == (entra != 0)) return 0;
  const int v = ECF_ProgramaHorarioVerao();
  r = mapeia(v);
  log(LOG_RESULTADO, "ECF_ProgramaHorarioVerao()=%d[retZ=%d].", v, r);
  return r;
}

}  // namespace sweda

extern "C" {

// A nonzero mode drops the cache before anything else, even for code 0, which only clears the
// text. The caller's buffer must take 64 bytes, since longer answers are cut to 63 characters.
int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) {
    log(LOG_RESULTADO, "le_info_modo(res=%d)", r);
    return r;
  }
  log(LOG_ENTRADA, "le_info_modo(info=%d,modo=%d)...", codigo, modo);
  if (modo != 0) libera_cache();
  if (texto != nullptr) texto[0] = '\0';
  if (codigo == 0) return 0;
  if (texto == nullptr) return FALHA_ARGUMENTO;
  // Codes 500–549 are refused before any query.
  if (codigo >= 500 && codigo <= 549) return FALHA_NAO_SUPORTADO;
  std::string s;
  r = informacao(codigo, &s);
  if (r == 0) {
    std::snprintf(texto, 64, "%s", s.c_str());
    log(LOG_CONSULTA, "info(%d)=[%s]", codigo, texto);
  }
  return r;
}

int ECFIF_le_configuracao(uint8_t *cfg) {
  log(LOG_ENTRADA, "le_configuracao()...");
  if (cfg == nullptr) return FALHA_ARGUMENTO;
  // The block and both version globals are reset, so a failed read leaves zeros behind.
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  ECFIF_versao_firmware = 0;
  ECFSW_versao_real = 0;
  return le_configuracao(cfg);
}

int ECFSW_le_estado_do_ecf(uint8_t *estado) { return ECFIF_le_estado_do_ecf(estado); }

// registro is read and written back as ECFIF_RZ_SLOTS 64-bit slots. The initial COO (0 when its
// file cannot be read) is set even when the library read fails. The initial COO file is written in
// every path past the allocation.
int ECFIF_le_rz(BIN8 *registro, int) {
  int r = ECFSW_eh_versao_1_15() != 0 ? 0 : FALHA_NAO_SUPORTADO;
  if (r != 0 || registro == nullptr) return r != 0 ? r : FALHA_ARGUMENTO;
  char *texto = nullptr;
  if (ZALLOC_alocou(&texto, 1300) == 0) return FALHA_CACHE;
  std::memset(texto, 0, 1300);
  uint64_t slots[ECFIF_RZ_SLOTS] = {};
  std::memcpy(slots, registro, sizeof slots);
  char coo[16] = "";
  if (ECFSWAUX_le_de_arquivo_coo_inicial(coo) != 0) std::strcpy(coo, "0");
  slots[ECFIF_RZ_COO_INICIAL] = numero(coo);
  const int v = ECF_DadosUltimaReducaoMFD(texto);
  if (v == 1) {
    // The terminator at 1299 bounds slots_da_reducao to the 1300-byte buffer.
    texto[1299] = '\0';
    slots_da_reducao(texto, slots);
    for (int i = 0; i < ECFIF_RZ_SLOTS; ++i) {
      if (slots[i] != 0) log(LOG_CONSULTA, "rz[%d]=%llu", i, static_cast<unsigned long long>(slots[i]));
    }
  }
  ZALLOC_libera(&texto);
  std::memcpy(registro, slots, sizeof slots);
  ECFSWAUX_grava_coo_inicial(2);
  return v == 1 ? 0 : mapeia(v);
}

// Fills an 11-byte entry: [0] kind, [1..4] code, [5..10] rate as "NN.NN". Empty groups keep kind
// 99, a blank code and "00.00". Indexes 30–35 are fixed entries F1, I1, N1, FS1, IS1 and NS1 with
// kinds 4, 5, 6, 24, 25 and 26.
int ECFIF_le_tributacao(int indice, void *entrada) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  if (indice < 0 || indice >= 36) return FALHA_INDICE;
  uint8_t *e = static_cast<uint8_t *>(entrada);
  std::memset(e, 0, 11);
  e[0] = 99;
  std::memcpy(e + 1, "  ", 2);
  std::memcpy(e + 5, "00.00", 5);
  if (indice >= 30) {
    static const struct { uint8_t tipo; const char *codigo; } kFixas[6] = {
        {4, "F1"}, {5, "I1"}, {6, "N1"}, {24, "FS1"}, {25, "IS1"}, {26, "NS1"}};
    e[0] = kFixas[indice - 30].tipo;
    std::memset(e + 1, 0, 4);
    std::memcpy(e + 1, kFixas[indice - 30].codigo, std::strlen(kFixas[indice - 30].codigo));
    return 0;
  }
  char texto[512] = "";
  r = mapeia(ECF_LerAliquotasComIndice(texto));
  if (r != 0) return r;
  char taxa[5];
  const char tipo = aliquota_do_grupo(texto, indice, taxa);
  if (tipo == 0) return 0;
  // A 'T' group is kind 0 (ICMS), any other kind 20 (ISS). The code is the index plus one in two
  // digits, for example index 2 gives "03". A four-digit rate such as "1800" becomes "18.00".
  e[0] = tipo == 'T' ? 0 : 20;
  std::snprintf(reinterpret_cast<char *>(e + 1), 4, "%02d", indice + 1);
  std::snprintf(reinterpret_cast<char *>(e + 5), 6, "%.2s.%.2s", taxa, taxa + 2);
  return 0;
}

// Ten bytes out: [0..1] the rate's code, or blanks for non-ICMS/ISS kinds, and [4..8] the rate
// text; the other bytes stay zero.
int ECFSW_le_aliquota(int indice, char *texto) {
  if (indice < 0 || indice > 29) return FALHA_INDICE;
  uint8_t e[11];
  const int r = ECFIF_le_tributacao(indice, e);
  if (r != 0) return r;
  std::memset(texto, 0, 10);
  if (e[0] == 0 || e[0] == 20) {
    std::memcpy(texto, e + 1, 2);
  } else {
    std::memcpy(texto, "  ", 2);
  }
  std::memcpy(texto + 4, e + 5, 5);
  return 0;
}

int ECFIF_le_cnf(int indice, void *registro) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  // Indexes 0–30 are accepted, one more than the tax rates.
  if (indice < 0 || indice > 30) return FALHA_INDICE;
  char texto[1024] = "";
  r = mapeia(ECF_VerificaTotalizadoresNaoFiscaisMFD(texto));
  if (r == 0) cnf_do_grupo(texto, indice, static_cast<uint8_t *>(registro));
  return r;
}

// Manufacturing answer: serial bytes first, [4..5] interventions, [6..7] reductions, [8..9]
// substitutions left out of 5 (never below 0, so 2 used gives "0003"), [10..11] 0 and 5, [12..13]
// reductions left, [16..17] '6' and 'e'. ECFIF_tam_retorno stays 0 unless every read succeeds.
int ECFIF_le_fabricacao(void) {
  ECFIF_tam_retorno = 0;
  uint8_t *f = reinterpret_cast<uint8_t *>(ECFIF_retornado);
  std::memset(f, 0, ECFIF_TAM_FABRICACAO);
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char t[64] = "";
  if ((r = mapeia(ECF_NumeroSubstituicoesProprietario(t))) != 0) return r;
  const uint64_t substituicoes = numero_em(t, 0, 4);
  bcd_numero(f + 8, substituicoes < 5 ? 5 - substituicoes : 0, 2);
  f[10] = 0;
  f[11] = 5;
  if ((r = mapeia(ECF_NumeroReducoes(t))) != 0) return r;
  bcd_numero(f + 6, numero_em(t, 0, 4), 2);
  if ((r = mapeia(ECF_NumeroSerieMFD(t))) != 0) return r;
  t[20] = '\0';
  serie_em_bytes(t, f);
  if ((r = mapeia(ECF_NumeroIntervencoes(t))) != 0) return r;
  bcd_numero(f + 4, numero_em(t, 0, 4), 2);
  if ((r = mapeia(ECF_ReducoesRestantesMFD(t))) != 0) return r;
  bcd_numero(f + 12, numero_em(t, 0, 4), 2);
  f[14] = f[15] = 0;
  f[16] = '6';
  f[17] = 'e';
  ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
  return 0;
}

// Eight bytes: date bytes 0 and 1, 0x20 before the third date byte (read by the log as a
// four-digit year), hour and minute, 0 where the log prints seconds, and the summer-time flag.
int ECFIF_le_relogio(void) {
  log(LOG_ENTRADA, "le_relogio()...");
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char data[16] = "", hora[16] = "", verao[16] = "";
  int v = ECF_DataHoraImpressora(data, hora);
  r = mapeia(v);
  log(LOG_RESULTADO, "ECF_DataHoraImpressora(%s,%s)=%d[retZ=%d].", data, hora, v, r);
  if (r != 0) return r;
  v = ECF_VerificaHorarioVerao(verao);
  r = mapeia(v);
  log(LOG_RESULTADO, "ECF_VerificaHorarioVerao(%s)=%d[retZ=%d].", verao, v, r);
  if (r != 0) return r;
  uint8_t *a = reinterpret_cast<uint8_t *>(ECFIF_retornado);
  uint8_t d[3], h[3];
  bcd(d, data, 3);
  bcd(h, hora, 3);
  const uint8_t resposta[8] = {d[0], d[1], 0x20, d[2], h[0], h[1], 0, static_cast<uint8_t>(verao[0] == '1' ? 1 : 0)};
  std::memcpy(a, resposta, sizeof resposta);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof resposta);
  log(LOG_RESULTADO, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", a[0], a[1], a[2], a[3], a[4], a[5], a[6],
      a[7]);
  return 0;
}

// Both summer-time entry points go through fpcomum::verao with this driver.
int ECFIF_entra_verao(void) { return fpcomum::verao(driver, 1); }

int ECFIF_sai_verao(void) { return fpcomum::verao(driver, 0); }

int ECFIF_le_sensores(void) { return ECFIF_le_selec_sensores(ECFIF_SENSORES_TODOS); }

int ECFIF_le_selec_sensores(int selecao) {
  // sensores_uma_vez runs through fpcomum::executa_retentando with a count of 3; the answer is
  // dumped only on success.
  const int r = fpcomum::executa_retentando(driver, 3, [selecao] { return sensores_uma_vez(selecao); });
  if (r == 0) fpcomum::dump(LOG_RESULTADO, "le_sensores()", ECFIF_retornado, ECFIF_tam_retorno);
  return r;
}

// Answers 5 when no reductions remain and 0 otherwise.
int ECFIF_mf_dia_livre(void) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char t[32] = "";
  r = mapeia(ECF_ReducoesRestantesMFD(t));
  if (r != 0) return r;
  return numero_em(t, 0, 4) < 1 ? 5 : 0;
}

// 272 is 0x110. ECFSW_versao_1_0 answers 1 for versions below that, and also when the version
// cannot be read (-1).
int ECFSW_versao_a_partir_de(int versao) { return versao_lida() >= versao ? 1 : 0; }

int ECFSW_eh_versao_1_15(void) { return versao_lida() == 0x115 ? 1 : 0; }

int ECFSW_eh_versao_0_3(void) { return 0; }

int ECFSW_eh_versao_0_2(void) { return 0; }

int ECFSW_versao_1_0(void) { return ECFSW_versao_a_partir_de(272) != 0 ? 0 : 1; }

}  // extern "C"
