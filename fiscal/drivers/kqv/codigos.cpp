// The KQV driver's information codes (ECFIF_le_info_modo): each answered from a register read, from the
// information cache that keeps what does not change during the day, or from a constant; the brand, model and
// firmware tables; the tax totals by ordinal; the owner's header lines.
#include <cstdio>
#include <cstring>
#include <string>

#include "kqv_internal.h"
#include "pvalloc.h"
#include "pvvalue.h"
#include "textos.h"

namespace kqv {

namespace {

#pragma pack(push, 1)
// Eleven packed bytes per tax position: the raw entry and a read mark.
struct EntradaTributacao {
  uint8_t entrada[10];   // as ECFIF_le_tributacao fills it
  // Nonzero once the entry was read, so total_da_aliquota skips reading that position again while
  // the cache lives.
  uint8_t lida;
};

// The information cache: the fields kept for its life carry a flag bit each; the others hold the last value read.
struct Cache {
  // Holds the LIDO_* bits; aloca_cache zeroes them, and campo and le_marca set them.
  uint8_t flags;
  char cfc[4];
  char coo[6];
  char cro[3];
  char crz[4];
  char coo_inicio[6];
  char ecf[3];
  char gt_inicial[20];
  char gt[20];
  char serie_curta[11];
  char serie_longa[20];
  char subtotal[11];
  char pago[11];
  char trib_f[11];
  char trib_i[11];
  char trib_n[11];
  char canc[11];
  char desc[11];
  char acresc[11];
  char vbruta[11];
  char ult_vb[11];
  char marca[15];
  char canc_iss[11];
  // Only positions 0 to 15 are cached; total_da_aliquota reads positions 16 to 18 on every call.
  EntradaTributacao aliquotas[16];
  // Filler that brings the packed size to the 421 the assertion checks.
  uint8_t livre[11];
};
#pragma pack(pop)
// With pack(1) the size is the plain sum: 27 bytes of flags and counters, 40 of totals, 31 of
// serials, 110 of amounts, 15 of brand, 11 of cancelled ISS, 176 of rates and 11 of filler. Adding
// a field must take it from livre or change this number.
static_assert(sizeof(Cache) == 421, "information cache");

// A field with one of these bits is read once and then served from the cache; fields without one
// are read on every request.
enum : uint8_t { LIDO_ECF = 0x01, LIDO_SERIE = 0x02, LIDO_GT_INICIAL = 0x04, LIDO_CRZ = 0x08, LIDO_CRO = 0x10,
                 LIDO_COO_INICIO = 0x20, LIDO_MARCA = 0x40 };

// Unsupported codes return this; ECFIF_le_info_modo returns it at once, without retrying.
constexpr int kNaoSuportado = 15;
constexpr int kTentativas = 3;

// Allocated lazily by aloca_cache and handed to ZALLOC_libera by libera_cache.
Cache *g_cache = nullptr;

bool aloca_cache() {
  if (g_cache != nullptr) return true;
  // A failed allocation becomes FALHA_SEM_MEMORIA in obtem_info. The memset clears every flag and
  // read mark.
  if (ZALLOC_alocou(&g_cache, sizeof(Cache)) == 0) return false;
  std::memset(g_cache, 0, sizeof(Cache));
  return true;
}

// obtem_info calls this first for every request whose modo is not 0.
void libera_cache() { ZALLOC_libera(&g_cache); }

// Models 3, 4 and 11 report the serial number through the 11-character reader; the others through
// the 20-character one.
bool serie_curta() { return ECFKQV_modelo_ecf == 3 || ECFKQV_modelo_ecf == 4 || ECFKQV_modelo_ecf == 11; }

// A field of n characters as the answer: its n bytes and a zero.
int responde_campo(char *texto, const char *campo, int n) {
  // Copies exactly n bytes, even past a zero inside the field, so texto must hold n + 1.
  std::memcpy(texto, campo, static_cast<size_t>(n));
  texto[n] = '\0';
  return 0;
}

int responde(char *texto, const std::string &valor) {
  // The copy includes the terminator, so texto must hold size() + 1 bytes.
  std::memcpy(texto, valor.c_str(), valor.size() + 1);
  return 0;
}

// A field read on every request, or only while its flag is clear.
int campo(char *texto, char *destino, int n, int (*leitor)(char *), uint8_t flag = 0) {
  // A flag of 0 reads every time. With a flag, the first successful read sets it and later calls
  // answer from destino; for example, code 53 reads the CRZ once and then serves c.crz. A failed
  // read leaves the flag clear, so the next request tries again.
  if (flag == 0 || (g_cache->flags & flag) == 0) {
    const int r = leitor(destino);
    if (r != 0) return r;
    g_cache->flags |= flag;
  }
  return responde_campo(texto, destino, n);
}

// Stops at the first zero or at n, so a full field with no terminator still has a bounded length.
std::string texto_do_campo(const char *campo, int n) { return std::string(campo, strnlen(campo, static_cast<size_t>(n))); }

int le_marca() {
  if ((g_cache->flags & LIDO_MARCA) != 0) return 0;
  const int r = le_texto("Marca");
  if (r != 0) return r;
  // At most 15 characters from position 19, up to the closing quote. The memset zero-pads a
  // shorter brand, which texto_do_campo relies on.
  const std::string marca = trecho_da_resposta(19, 15, "\"");
  std::memset(g_cache->marca, 0, sizeof g_cache->marca);
  std::memcpy(g_cache->marca, marca.data(), marca.size());
  g_cache->flags |= LIDO_MARCA;
  return 0;
}

// ---- Brand and model codes ----------------------------------------------------------------------------------

struct PorModelo {
  int32_t modelo;   // 0 ends a list
  const char *codigo;
};

// Each list holds at most 7 entries; braced lists with fewer entries are zero-filled, so modelo 0
// ends them.
constexpr int kPorModelo = 7;

struct Marca {
  const char *marca;
  const char *sigla;                     // code 36
  PorModelo tipo[kPorModelo];            // code 37, "_" for the other models
  const char *fabricante;                // code 61
  PorModelo fabricante_por_modelo[kPorModelo];
  PorModelo modelo[kPorModelo];          // code 62, "00" for the other models
};

// For example, brand "URANO" on model 3 answers code 61 with "46" from fabricante_por_modelo, and
// on model 4 with "49" from fabricante. "ELGIN" on model 12 answers code 37 with "5", and on model
// 8 with "_".
constexpr Marca kMarcas[] = {
    {"DATAREGIS", "DT", {{10, "5"}}, "09", {}, {{1, "16"}, {2, "17"}, {10, "19"}}},
    {"ELGIN", "EL", {{7, "4"}, {12, "5"}}, "14", {}, {{7, "13"}, {8, "07"}, {9, "11"}, {12, "14"}}},
    {"INTERWAY", "IW", {}, "50", {}, {{6, "01"}}},
    {"PERTO", "PE", {{11, "1"}}, "28", {}, {{11, "03"}}},
    {"TERMOPRINTER", "TP", {}, "40", {}, {{5, "06"}}},
    {"URANO", "UR", {{3, "4"}, {4, "5"}}, "49", {{3, "46"}},
     {{3, "12"}, {4, "13"}, {13, "26"}, {14, "27"}, {15, "28"}, {16, "29"}}},
    {"KQV", "KQ", {{3, "1"}, {4, "2"}, {13, "5"}, {14, "6"}, {15, "7"}, {16, "8"}}, "49", {},
     {{3, "12"}, {4, "13"}, {13, "26"}, {14, "27"}, {15, "28"}, {16, "29"}}},
};

// The cached brand must equal a table name exactly; any other brand gives null.
const Marca *marca_conhecida() {
  const std::string marca = texto_do_campo(g_cache->marca, sizeof g_cache->marca);
  for (const Marca &m : kMarcas) {
    if (marca == m.marca) return &m;
  }
  return nullptr;
}

// The first entry matching the current model wins; if there is none, the fallback outro is
// returned.
const char *do_modelo(const PorModelo *lista, const char *outro) {
  for (int i = 0; i < kPorModelo && lista[i].modelo != 0; ++i) {
    if (lista[i].modelo == ECFKQV_modelo_ecf) return lista[i].codigo;
  }
  return outro;
}

// Firmware versions by brand and model (no models: any model of the brand); "URANO" also serves "KQV".
struct Versoes {
  const char *marca;
  int32_t modelos[3];          // 0 ends the list
  const char *versoes[8];      // "01.00.00=01"; null ends the list
};

constexpr Versoes kVersoes[] = {
    {"DATAREGIS", {1}, {"01.00.00=01", "01.00.01=02", "01.00.15=03", "01.00.16=04", "01.00.25=05", "01.00.73=06"}},
    {"DATAREGIS", {2}, {"01.00.00=01", "01.00.03=02", "01.03.19=03", "01.03.22=04", "01.03.31=05", "01.04.35=06"}},
    {"DATAREGIS", {10}, {"01.00.47=01", "01.00.77=02"}},
    {"ELGIN", {}, {"01.00.00=01", "01.00.04=02", "01.00.05=03", "01.00.07=01", "01.00.08=02", "01.04.00=03"}},
    {"INTERWAY", {}, {"01.00.00=01", "01.00.07=02", "01.01.00=03"}},
    {"PERTO", {}, {"03.00.00=02", "03.03.01=03", "03.03.02=04", "03.03.04=05"}},
    {"URANO", {3}, {"03.00.00=03", "03.02.00=04", "03.02.01=05", "03.03.00=06", "03.03.04=07"}},
    {"URANO", {4}, {"03.00.00=02", "03.02.00=03", "03.02.01=04", "03.03.00=05", "03.03.02=06", "03.03.04=07",
                    "03.04.00=08"}},
    {"URANO", {13}, {"01.02.03=01", "01.03.00=02", "01.04.03=03"}},
    {"URANO", {14, 15}, {"01.02.03=01", "01.03.00=02", "01.04.00=03"}},
    {"URANO", {16}, {"01.00.06=01"}},
};

// The brand "KQV" is looked up as "URANO". An empty models list matches every model, and {14, 15}
// matches either model.
std::string codigo_de_versao(const std::string &versao) {
  std::string marca = texto_do_campo(g_cache->marca, sizeof g_cache->marca);
  if (marca == "KQV") marca = "URANO";
  for (const Versoes &v : kVersoes) {
    if (marca != v.marca) continue;
    bool do_modelo = v.modelos[0] == 0;
    for (int i = 0; i < 3 && v.modelos[i] != 0; ++i) do_modelo = do_modelo || v.modelos[i] == ECFKQV_modelo_ecf;
    if (!do_modelo) continue;
    for (int i = 0; i < 8 && v.versoes[i] != nullptr; ++i) {
      // The first 8 characters of an entry must equal the whole version. The text after the '=' is
      // returned, so "01.00.05" against "01.00.05=03" gives "03". With no match the result is
      // "00".
      if (versao == std::string(v.versoes[i], 8)) return v.versoes[i] + 9;
    }
  }
  return "00";
}

// ---- Tax totals by ordinal ----------------------------------------------------------------------------------

// The total of the n-th rate (from 0) of a kind (0 ICMS, 20 ISS) at the last reduction.
int total_da_aliquota(char *texto, uint8_t tipo, int n) {
  int achados = 0;
  int posicao = -1;
  for (int p = 0; p <= 18 && posicao < 0; ++p) {
    uint8_t local[11] = {};
    uint8_t *entrada = p < 16 ? g_cache->aliquotas[p].entrada : local;
    if (p >= 16 || g_cache->aliquotas[p].lida == 0) {
      const int r = ECFIF_le_tributacao(p, entrada);
      if (r != 0) return r;
      if (p < 16) g_cache->aliquotas[p].lida = 1;
    }
    if (entrada[0] == tipo && ++achados == n + 1) posicao = p;
  }
  if (posicao < 0) return kNaoSuportado;
  const int r = le_inteiro("CRZ");
  if (r != 0) return r;
  // The CRZ digits from position 20 up to ";", at most 4, are passed with the register name;
  // posicao 5 gives "TotalAliquota05Reducao".
  const std::string crz = trecho_da_resposta(20, 4, ";");
  char nome[40];
  std::snprintf(nome, sizeof nome, "TotalAliquota%02dReducao", posicao);
  return le_valor_nomeado(texto, 11, "LeMoeda", "NomeDadoMonetario=", nome, 18, crz.c_str());
}

// ---- The codes ------------------------------------------------------------------------------------------------

// A text register's characters from 19 up to its closing quote, at most n.
int texto_lido(char *texto, const char *nome, int n) {
  const int r = le_texto(nome);
  return r != 0 ? r : responde(texto, trecho_da_resposta(19, n, "\""));
}

// An integer register's characters from 20 up to ";", at most n.
int inteiro_lido_texto(char *texto, const char *nome, int n) {
  const int r = le_inteiro(nome);
  return r != 0 ? r : responde(texto, trecho_da_resposta(20, n, ";"));
}

// Two amount registers read into their cache fields, as numbers.
int dois_valores(char *campo_a, int (*le_a)(char *), char *campo_b, int (*le_b)(char *), uint8_t *a, uint8_t *b) {
  // The second register is read only when the first succeeds. Each 11-character field is then
  // converted to a number.
  int r = le_a(campo_a);
  if (r == 0) r = le_b(campo_b);
  if (r != 0) return r;
  _ato8(a, texto_do_campo(campo_a, 11).c_str());
  _ato8(b, texto_do_campo(campo_b, 11).c_str());
  return 0;
}

std::string digitos_de(const BIN8 v) {
  char t[PVVALUE_TEXTO_BIN8];
  return _8toa(t, v);
}

int obtem_info(char *texto, int codigo, int modo) {
  // A modo other than 0 drops the cache before the code is handled.
  if (modo != 0) libera_cache();
  // Cleared first, so any failure leaves an empty answer.
  if (texto != nullptr) texto[0] = '\0';
  if (codigo == 0) return 0;
  if (texto == nullptr) return FALHA_ARGUMENTO;
  // 700 to 729 are ICMS and 750 to 779 are ISS, with the offset from the base as the ordinal: 703
  // is the fourth ICMS rate.
  if ((codigo >= 700 && codigo <= 729) || (codigo >= 750 && codigo <= 779)) {
    if (!aloca_cache()) return FALHA_SEM_MEMORIA;
    return codigo < 750 ? total_da_aliquota(texto, 0, codigo - 700) : total_da_aliquota(texto, 20, codigo - 750);
  }
  // This also rejects 730 to 749 and everything above 779, since the rate ranges were handled
  // above.
  if ((codigo >= 500 && codigo <= 549) || codigo > 360) return kNaoSuportado;
  // Constants and plain reads first: they need no cache.
  switch (codigo) {
    case 30: return responde(texto, "0");
    case 35: return responde(texto, "1");
    case 41: return responde(texto, "20070103090807");
    case 34:
    case 38: return texto_lido(texto, "Modelo", 20);
    case 39: {
      // The additional memory's letter: the serial number's last character.
      if (le_texto("NumeroSerieECF") != 0) return responde(texto, " ");
      int fim = 39;
      for (int p = 19; p <= 39; ++p) {
        if (byte_da_resposta(p) == '"') {
          fim = p - 1;
          break;
        }
      }
      return responde(texto, byte_da_resposta(fim) == 'A' ? "A" : " ");
    }
    case 40: {
      const int r = le_texto("VersaoSW");
      // Exactly 8 characters from position 19, with no delimiter.
      return r != 0 ? r : responde(texto, trecho_da_resposta(19, 8, ""));
    }
    case 42: return inteiro_lido_texto(texto, "ContadorProprietarios", 2);
    case 43: return texto_lido(texto, "CNPJ", 20);
    case 44: return texto_lido(texto, "IE", 20);
    case 64: return texto_lido(texto, "IM", 20);
    case 45:
    case 46: {
      const int r = le_texto("Cliche");
      if (r != 0) return r;
      const std::string a = resposta();
      size_t inicio = 19;
      if (codigo == 46) {
        const size_t lf = a.find('\n', 19);
        inicio = lf != std::string::npos && lf < 19 + 48 ? lf + 1 : 19 + 48;
      }
      if (inicio > a.size()) inicio = a.size();
      char linha[100];
      extrai_linha_cliche(linha, a.data() + inicio, a.size() - inicio, codigo == 45 ? 48 : 96, codigo == 46);
      return responde(texto, linha);
    }
    case 47:
    case 48: return kNaoSuportado;
    case 49:
      // A failed read answers "0" instead of an error.
      if (le_inteiro("PercentualMFDUtilizada") != 0) return responde(texto, "0");
      return responde(texto, trecho_da_resposta(20, 4, ";"));
    case 56: return inteiro_lido_texto(texto, "CCF", 6);
    case 57: return inteiro_lido_texto(texto, "GNF", 6);
    case 58: return inteiro_lido_texto(texto, "GRG", 6);
    case 59: return inteiro_lido_texto(texto, "CDC", 4);
    default: break;
  }
  // From here on the codes use the cache, so it must be allocated.
  if (!aloca_cache()) return FALHA_SEM_MEMORIA;
  Cache &c = *g_cache;
  switch (codigo) {
    case 1: return campo(texto, c.subtotal, 11, &ECFKQV_info_subtotal);
    case 2: return campo(texto, c.pago, 11, &ECFKQV_info_total_japago);
    case 3: {
      BIN8 subtotal = {}, pago = {}, falta = {};
      const int r = dois_valores(c.subtotal, &ECFKQV_info_subtotal, c.pago, &ECFKQV_info_total_japago, subtotal, pago);
      if (r != 0) return r;
      // The answer is 0 when paid covers the subtotal; otherwise it is the difference, so 1000 and
      // 400 give 600.
      if (_8compara(subtotal, pago) <= 0) return responde(texto, "0");
      _8subtrai(falta, subtotal, pago);
      return responde(texto, digitos_de(falta));
    }
    case 20: return campo(texto, c.gt_inicial, 20, &ECFKQV_info_gt_inicial, LIDO_GT_INICIAL);
    case 21: return campo(texto, c.gt, 20, &ECFKQV_info_gt_final);
    case 22: return campo(texto, c.vbruta, 11, &ECFKQV_info_vbruta_dia);
    case 31: return campo(texto, c.ecf, 3, &ECFKQV_info_fiscalizacao, LIDO_ECF);
    case 32:
      // The two serial fields share LIDO_SERIE, and the model fixes which one is used.
      return serie_curta() ? campo(texto, c.serie_curta, 11, &ECFKQV_info_efcnfabr, LIDO_SERIE)
                           : campo(texto, c.serie_longa, 20, &ECFKQV_info_nfabr, LIDO_SERIE);
    case 33: {
      const int r = le_marca();
      // The brand is answered as its 15 raw bytes, zero-padded by le_marca.
      return r != 0 ? r : responde_campo(texto, c.marca, 15);
    }
    case 36:
    case 37:
    case 61:
    case 62: {
      const int r = le_marca();
      if (r != 0) return r;
      const Marca *m = marca_conhecida();
      // For an unknown brand, code 36 is unsupported, 37 gives "_", 61 gives "49" and 62 gives
      // "00".
      if (codigo == 36) return m != nullptr ? responde(texto, m->sigla) : kNaoSuportado;
      if (codigo == 37) return responde(texto, m != nullptr ? do_modelo(m->tipo, "_") : "_");
      if (codigo == 61) {
        return responde(texto, m != nullptr ? do_modelo(m->fabricante_por_modelo, m->fabricante) : "49");
      }
      return responde(texto, m != nullptr ? do_modelo(m->modelo, "00") : "00");
    }
    case 63: {
      int r = le_texto("VersaoSW");
      if (r != 0) return r;
      const std::string versao = trecho_da_resposta(19, 8, "");
      // The version is already in texto, so a brand read that fails returns an error with the
      // version left there.
      responde(texto, versao);
      if ((r = le_marca()) != 0) return r;
      return responde(texto, codigo_de_versao(versao));
    }
    case 51: return campo(texto, c.coo, 6, &ECFKQV_info_contador_coo);
    case 52: return campo(texto, c.coo_inicio, 6, &ECFKQV_info_contador_inicoo, LIDO_COO_INICIO);
    case 53: return campo(texto, c.crz, 4, &ECFKQV_info_contador_crz, LIDO_CRZ);
    case 54: return campo(texto, c.cfc, 4, &ECFKQV_info_contador_canc);
    case 55: return campo(texto, c.cro, 3, &ECFKQV_info_contador_cro, LIDO_CRO);
    case 70: return campo(texto, c.ult_vb, 11, &ECFKQV_info_ult_vb);
    case 100: return campo(texto, c.trib_f, 11, &ECFKQV_info_total_trib_f);
    case 110: return campo(texto, c.trib_i, 11, &ECFKQV_info_total_trib_i);
    case 120: return campo(texto, c.trib_n, 11, &ECFKQV_info_total_trib_n);
    case 300: {
      BIN8 icms = {}, iss = {}, soma = {};
      // Code 300 is the sum of the ICMS and ISS cancellations.
      const int r = dois_valores(c.canc, &ECFKQV_info_total_canc, c.canc_iss, &ECFKQV_info_total_canc_iss, icms, iss);
      if (r != 0) return r;
      _8soma(soma, icms, iss);
      return responde(texto, digitos_de(soma));
    }
    case 330: return campo(texto, c.desc, 11, &ECFKQV_info_total_desc);
    case 360: return campo(texto, c.acresc, 11, &ECFKQV_info_total_acresc);
    default: return kNaoSuportado;
  }
}

}  // namespace

}  // namespace kqv

using namespace kqv;

extern "C" {

int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  int r = 0;
  // Up to 3 attempts. Success or kNaoSuportado returns at once; any other failure waits 5 seconds
  // and clears the serial buffers before the next attempt, and the last failure is returned. Each
  // attempt passes modo again, so a nonzero modo drops the cache every time.
  for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
    log(LOG_ENTRADA, "le_info_modo(%d,%d)...", codigo, modo);
    r = obtem_info(texto, codigo, modo);
    if (r == 0 && texto != nullptr) {
      log(LOG_RESULTADO, "le_info_modo(%d,%d):[%s].", codigo, modo, texto);
    } else {
      log(LOG_RESULTADO, "le_info_modo(%d,%d)=%d.", codigo, modo, r);
    }
    if (r == 0 || r == kNaoSuportado) return r;
    log(LOG_ENTRADA, "executa_retentando[%d/%d]=%d.", tentativa, kTentativas, r);
    if (tentativa == kTentativas) break;
    espera_segundos(5);
    limpa_buffers_da_serial();
  }
  return r;
}

// Delegates to fpcomum::le_info without a mode.
int ECFIF_le_info(char *texto, int codigo) { return fpcomum::le_info(texto, codigo); }

}  // extern "C"
