// The Daruma serial driver's information entries: the numbered informations (through a cache of the printer's
// counters and totals), payment-form and non-fiscal totalizer names, the printer state, the manufacturing record,
// the tax table, the sensors and the fiscal memory's free day.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "darumaser_internal.h"
#include "fpserial_leituras.h"
#include "pvvalue.h"

namespace darumaser {

namespace {

// Answers numbered informations, table names, the printer state, sensors, manufacturing and tax
// entries from printer readings. ECFIF_le_info_modo retries info_uma_vez, which maps each code to
// a reading field, a constant or a cached record. Counter and total readings go through do_cache
// into one area whose byte 0 holds a bit per record, so each record is read from the printer once
// until libera_cache frees the area. ECFIF_le_info_modo frees it at every try when modo is
// nonzero. The state entries repeat their reading every five seconds, with a notice, until the
// printer answers.
constexpr int kTamCache = 647;
// Tries per information in ECFIF_le_info_modo.
constexpr int kTentativasInfo = 5;

// Offsets and flags of the cache's records.
struct RegistroCache {
  // posicao is the record's offset in the cache, bandeira its bit in byte 0, and le the reading
  // that fills it.
  int posicao, tamanho;
  uint8_t bandeira;
  int (*le)(char *);
};
// Records lie end to end from byte 1, each as long as its reading: 1+11=12, 12+66=78, and so on up
// to kIss ending at 608+39=647, the kTamCache size. ICMS and ISS share bit 0x02.
const RegistroCache kContadores1 = {1, 11, 0x10, &ECFDARUMA_info_contadores_1};
const RegistroCache kContadores2 = {12, 66, 0x20, &ECFDARUMA_info_contadores_2};
const RegistroCache kContadores3 = {78, 24, 0x40, &ECFDARUMA_info_contadores_3};
const RegistroCache kNfabr = {102, 20, 0x01, &ECFDARUMA_info_nfabr};
const RegistroCache kIcms = {122, 39, 0x02, &ECFDARUMA_info_totalizadores_icms};
const RegistroCache kAcumulados = {161, 364, 0x08, &ECFDARUMA_info_vac_aliquota};
const RegistroCache kAliquotas = {525, 80, 0x04, &ECFDARUMA_info_tab_aliquotas};
const RegistroCache kFiscalizacao = {605, 3, 0x80, &ECFDARUMA_info_fiscalizacao};
const RegistroCache kIss = {608, 39, 0x02, &ECFDARUMA_info_totalizadores_iss};

// Null until do_cache first obtains it; libera_cache frees it.
uint8_t *g_cache = nullptr;
// The last state found by ECFDARUMA_le_estado_do_ecf.
uint8_t g_estado = 0;

// The record's bytes in the cache, read from the printer when its flag is clear; null with *r set on failure.
const char *do_cache(const RegistroCache &c, int *r) {
  // *r is 42 when the area cannot be obtained.
  if (!fpserial::aloca_area(reinterpret_cast<void **>(&g_cache), kTamCache)) {
    *r = 42;
    return nullptr;
  }
  char *dados = reinterpret_cast<char *>(g_cache) + c.posicao;
  if ((g_cache[0] & c.bandeira) == 0) {
    *r = c.le(dados);
    // The ICMS and ISS totals share one flag: both are read before it is set.
    if (*r == 0 && c.bandeira == 0x02) {
      const RegistroCache &outro = c.posicao == kIcms.posicao ? kIss : kIcms;
      *r = outro.le(reinterpret_cast<char *>(g_cache) + outro.posicao);
    }
    // On failure the bit stays clear, so the next call reads again.
    if (*r != 0) return nullptr;
    g_cache[0] |= c.bandeira;
  }
  *r = 0;
  return dados;
}

void copia(char *saida, const char *campo, int n) {
  // The copy goes through the shared filter with the FILTRA_CARACTER option.
  fpcomum::copia_resposta_filtrada(driver, saida, campo, n, &opcoes().filtra);
}

// The number in n characters of a text.
unsigned long long numero(const char *t, int n) {
  // Converts exactly n characters, e.g. "000000012345" gives 12345; conversion stops at a
  // non-digit.
  return std::strtoull(std::string(t, static_cast<size_t>(n)).c_str(), nullptr, 10);
}

int le_campo(char *saida, const char *codigo, int posicao, int n) {
  const int r = ECFDARUMA_executa_leitura(codigo);
  if (r != 0) return r;
  // The answer must reach posicao+n bytes.
  if (ECFIF_tam_resposta_ecf < posicao + n) return FALHA_ECO;
  copia(saida, resposta() + posicao, n);
  return 0;
}

int data_hora(char *saida, const char *codigo) {
  const int r = ECFDARUMA_executa_leitura(codigo);
  if (r != 0) return r;
  if (ECFIF_tam_resposta_ecf < 19) return FALHA_ECO;
  const char *a = resposta();
  // Rearranges the fields at offsets 9 (four characters), 7, 5 and 13 (six) into a 14-character
  // text, with the four-character field first; saida must hold 15 bytes.
  std::snprintf(saida, 15, "%.4s%.2s%.2s%.6s", a + 9, a + 7, a + 5, a + 13);
  return 0;
}

int texto_de_cache(char *saida, const RegistroCache &c, int posicao, int n) {
  int r = 0;
  const char *d = do_cache(c, &r);
  if (d == nullptr) return r;
  copia(saida, d + posicao, n);
  return 0;
}

// The accumulated total of an ICMS slot (k by slot number) or of the k-th ISS slot.
int aliquota(char *saida, bool iss, int k) {
  int r = 0;
  const char *tab = do_cache(kAliquotas, &r);
  if (tab == nullptr) return r;
  const char *acc = do_cache(kAcumulados, &r);
  if (acc == nullptr) return r;
  int vistos = 0;
  // The tax table has 16 five-character slots, and the totals 13 digits per slot. A slot marked
  // 0xFF or with rate "0000" is skipped; a first character '0' makes it ICMS, any other ISS. ICMS
  // matches by slot number and ISS by its count among ISS slots, so codigo 252 finds the third ISS
  // slot.
  for (int s = 0; s < 16; ++s) {
    const char *slot = tab + 5 * s;
    if (static_cast<uint8_t>(slot[0]) == 0xFF || std::strncmp(slot + 1, "0000", 4) == 0) continue;
    if ((slot[0] != '0') != iss) continue;
    if ((!iss && s == k) || (iss && vistos++ == k)) {
      copia(saida, acc + 13 * s, 13);
      return 0;
    }
  }
  return FALHA_NAO_SUPORTADO;
}

int soma_totais(char *saida, int k) {
  int r = 0;
  const char *icms = do_cache(kIcms, &r);
  if (icms == nullptr) return r;
  // Valid without its own do_cache call, because reading ICMS through the shared bit also filled
  // ISS.
  const char *iss = reinterpret_cast<char *>(g_cache) + kIss.posicao;
  // Adds the k-th 13-digit field of both and prints the sum unpadded.
  std::snprintf(saida, 24, "%llu", numero(icms + 13 * k, 13) + numero(iss + 13 * k, 13));
  return 0;
}

// fonte_vb 1 takes the field of reading 002. Otherwise reading 140 must reach 525 bytes. With
// modo_vb 1, or with modo_vb not 2 and gt_inicial 1, the result is the 18-digit field at offset 13
// less the one at 31. Otherwise it is the sum of the 34 fourteen-digit fields from offset 49,
// leaving out the fifth and sixth.
int ultima_venda_bruta(char *saida) {
  const Opcoes &o = opcoes();
  if (o.fonte_vb == 1) {
    const int r = le_campo(saida, "002", 5, 18);
    if (r == 0) log(LOG_DETALHE, "ultVB(GTinicial)=%s.", saida);
    return r;
  }
  const int r = ECFDARUMA_executa_leitura("140");
  if (r != 0) return r;
  if (ECFIF_tam_resposta_ecf < 49 + 14 * 34) return FALHA_ECO;
  const char *a = resposta();
  BIN8 v = {};
  if (o.modo_vb == 1 || (o.modo_vb != 2 && gt_inicial() == 1)) {
    BIN8 x = {}, y = {};
    _ato8(x, std::string(a + 13, 18).c_str());
    _ato8(y, std::string(a + 31, 18).c_str());
    _8subtrai(v, x, y);
  } else {
    for (int i = 0; i < 34; ++i) {
      if (i == 4 || i == 5) continue;
      BIN8 x = {};
      _ato8(x, std::string(a + 49 + 14 * i, 14).c_str());
      _8soma(v, v, x);
    }
  }
  char texto[PVVALUE_TEXTO_BIN8];
  _8toa(texto, v);
  std::strcpy(saida, texto);
  log(LOG_DETALHE, "ultVB=%s.", saida);
  return 0;
}

int modelo_codigo(char *saida) {
  // Indexed by model number directly, so model 2 gives "02"; the range test never reaches entry 0.
  static const char *const kCodigos[] = {"00", "08", "02", "12", "11", "13", "14", "15"};
  const int m = ECFDARUMA_modelo_ecf;
  std::strcpy(saida, m >= 1 && m <= 7 ? kCodigos[m] : "00");
  return 0;
}

int versao_codigo(char *saida) {
  const int r = ECFDARUMA_executa_leitura("083");
  if (r != 0) return r;
  const std::string v(resposta() + 5, 6);
  const char *c = "00";
  // Only the listed six-digit versions map to a code: "010300" gives "03", any other version "00".
  if (v == "010000" || v == "010100") c = "01";
  else if (v == "010200") c = "02";
  else if (v == "010300") c = "03";
  else if (v == "010400") c = "04";
  else if (v == "010500") c = "05";
  std::strcpy(saida, c);
  return 0;
}

// One run of the table.
int info_uma_vez(char *t, int codigo) {
  int r = 0;
  switch (codigo) {
    case 1:
    case 2:
    case 3: {
      const char *c = codigo == 1 ? "047" : codigo == 2 ? "048" : "049";
      // Each of these tries its reading up to three times.
      for (int i = 0; i < 3; ++i) {
        if ((r = le_campo(t, c, 5, 12)) == 0) break;
      }
      return r;
    }
    case 20: return le_campo(t, "002", 5, 18);
    case 21: return le_campo(t, "001", 5, 18);
    case 22: {
      char a[24], b[24];
      // The field of 001 less that of 002, through BIN8 arithmetic.
      if ((r = le_campo(a, "001", 5, 18)) != 0 || (r = le_campo(b, "002", 5, 18)) != 0) return r;
      BIN8 x = {}, y = {}, z = {};
      _ato8(x, a);
      _ato8(y, b);
      _8subtrai(z, x, y);
      _8toa(t, z);
      return 0;
    }
    case 30: return le_campo(t, "109", 5, 1);
    case 31: return texto_de_cache(t, kFiscalizacao, 0, 3);
    case 32: return texto_de_cache(t, kNfabr, 0, 20);
    case 33: return le_campo(t, "080", 5, 20);
    case 34:
    case 38: return le_campo(t, "081", 5, 20);
    case 35: std::strcpy(t, "1"); return 0;
    case 36: std::strcpy(t, "DR"); return 0;
    case 37: std::strcpy(t, "_"); return 0;
    case 39: t[0] = '\0'; return 0;
    case 40: {
      if ((r = ECFDARUMA_executa_leitura("083")) != 0) return r;
      const char *a = resposta();
      std::snprintf(t, 9, "%.2s.%.2s.%.2s", a + 5, a + 7, a + 9);
      return 0;
    }
    case 41: return data_hora(t, "085");
    case 42: return le_campo(t, "094", 5, 2);
    case 43: return le_campo(t, "090", 5, 20);
    case 44: return le_campo(t, "091", 5, 20);
    case 45:
    case 46: {
      const int n = codigo == 45 ? 40 : 69;
      if ((r = le_campo(t, codigo == 45 ? "087" : "089", 5, n)) != 0) return r;
      size_t i = 0;
      while (t[i] == ' ') ++i;
      std::memmove(t, t + i, std::strlen(t + i) + 1);
      return 0;
    }
    case 47: return data_hora(t, "093");
    case 48: return le_campo(t, "093", 23, 3);
    case 49: {
      char n[8];
      if ((r = le_campo(n, "103", 5, 5)) != 0) return r;
      unsigned long v = std::strtoul(n, nullptr, 10);
      // Clamped so the difference never goes below zero: 9990 gives 10, and 12000 gives 0.
      if (v > 10000) v = 10000;
      std::snprintf(t, 8, "%lu", 10000 - v);
      return 0;
    }
    case 51: {
      if ((r = texto_de_cache(t, kContadores2, 0, 6)) != 0) return r;
      const Bloco &b = bloco();
      // While a receipt is open with numero_cnf below 3, the counter is shown plus one, so
      // "000123" shows as "124", without padding.
      if (b.cnf_aberto == 1 && b.numero_cnf < 3) {
        std::snprintf(t, 8, "%llu", numero(t, 6) + 1);
        log(LOG_DETALHE, "COO incrementado=%s.", t);
      }
      return 0;
    }
    case 52: {
      if ((r = texto_de_cache(t, kContadores2, 6, 6)) != 0) return r;
      // Always shown plus one.
      std::snprintf(t, 8, "%llu", numero(t, 6) + 1);
      return 0;
    }
    case 53: return texto_de_cache(t, kContadores1, 3, 4);
    case 54: return texto_de_cache(t, kContadores3, 8, 4);
    case 55: return texto_de_cache(t, kContadores1, 0, 3);
    case 56: return texto_de_cache(t, kContadores2, 24, 6);
    case 57: return texto_de_cache(t, kContadores2, 12, 6);
    case 58: return texto_de_cache(t, kContadores2, 42, 6);
    case 59: {
      char d[5];
      if ((r = ECFDARUMA_info_contador_debcred(d)) != 0) return r;
      copia(t, d, 4);
      return 0;
    }
    case 61: std::strcpy(t, "08"); return 0;
    case 62: return modelo_codigo(t);
    case 63: return versao_codigo(t);
    case 64: return le_campo(t, "092", 5, 20);
    case 70: return ultima_venda_bruta(t);
    case 100: return texto_de_cache(t, kAcumulados, 208, 13);
    case 110: return texto_de_cache(t, kAcumulados, 234, 13);
    case 120: return texto_de_cache(t, kAcumulados, 260, 13);
    case 300: return soma_totais(t, 2);
    case 330: return soma_totais(t, 0);
    case 360: return soma_totais(t, 1);
    default: break;
  }
  // Codes 200 to 229 ask ICMS slot codigo-200; with 16 slots, 216 to 229 find none and give
  // FALHA_NAO_SUPORTADO. Codes 250 to 279 ask the (codigo-250)-th ISS slot.
  if (codigo >= 200 && codigo <= 229) return aliquota(t, false, codigo - 200);
  if (codigo >= 250 && codigo <= 279) return aliquota(t, true, codigo - 250);
  return FALHA_NAO_SUPORTADO;
}

// The state reading's wait on the printer: the request repeated every 5 s with the notice while it fails.
void le_ate_responder(const char *codigo) {
  bool avisou = false;
  // There is no limit on tries. The notice is shown at each failure and cleared, if it was shown,
  // once the reading succeeds.
  while (ECFDARUMA_executa_leitura(codigo) != 0) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo estado ECF");
    avisou = true;
    espera_segundos(5);
  }
  if (avisou) ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

// Each selection bit fills one byte from the status answer; unselected bytes stay 0. 0x01 sets
// byte 3 when character 1 is C to F, and 0x02 byte 0 when character 5 is 8 to F, inverted by
// GAVETA_FECHADA. 0x04 takes byte 1 from the paper test, 0x08 byte 4 from an odd hex digit at 9.
// 0x10 sets byte 2 unless character 8 is 4 to 7.
int le_sensores_uma_vez(int selecao) {
  uint8_t s[ECFIF_TAM_SENSORES] = {};
  const int r = executa(6, 0);
  if (r != 0) return r;
  const char *st = resposta();
  auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  if ((selecao & 0x01) != 0) s[3] = st[1] >= 'C' && st[1] <= 'F' ? 1 : 0;
  if ((selecao & 0x02) != 0) {
    const bool aberta = (st[5] >= '8' && st[5] <= '9') || (st[5] >= 'A' && st[5] <= 'F');
    s[0] = (aberta != (opcoes().gaveta_invertida != 0)) ? 1 : 0;
  }
  if ((selecao & 0x04) != 0) s[1] = papel_acabou(st) ? 1 : 0;
  if ((selecao & 0x08) != 0) s[4] = hex(st[9]) >= 0 && (hex(st[9]) & 1) != 0 ? 1 : 0;
  if ((selecao & 0x10) != 0) s[2] = st[8] >= '4' && st[8] <= '7' ? 0 : 1;
  std::memcpy(ECFIF_retornado, s, sizeof s);
  ECFIF_tam_retorno = ECFIF_TAM_SENSORES;
  return 0;
}

int le_sensores_(int selecao, const char *nome, bool com_selecao) {
  int r = 0;
  // Up to three tries with no pause between them, each one logged.
  for (int i = 1; i <= 3; ++i) {
    if (com_selecao) {
      log(LOG_ENTRADA, "%s(%d)...", nome, selecao);
    } else {
      log(LOG_ENTRADA, "%s()...", nome);
    }
    r = le_sensores_uma_vez(selecao);
    if (r == 0) {
      char rotulo[32];
      std::snprintf(rotulo, sizeof rotulo, "%s()", nome);
      fpcomum::dump(LOG_ENTRADA, rotulo, ECFIF_retornado, ECFIF_tam_retorno);
      return 0;
    }
    log(LOG_ATO, "%s()=%d.", nome, r);
    log(LOG_ENTRADA, "executa_retentando[%d/%d]=%d.", i, 3, r);
  }
  return r;
}

// The reading holds 20 names of 15 characters after a five-byte header, and the answer must reach
// the indice-th name. Payment names come out as 15 characters, a blank and a terminator, with a
// leading blank turned into '.'. CNF records start with a byte 2, so they take 18 bytes in all.
int nome_de_tabela(int indice, const char *codigo, const char *prefixo, char *saida, bool cnf) {
  char p[24];
  // Formatted before the range check so that failures log the index.
  std::snprintf(p, sizeof p, prefixo, indice);
  if (indice < 0 || indice > 19) {
    log(LOG_FALHA, "%s r=%d.", p, FALHA_FORA);
    return FALHA_FORA;
  }
  if (saida == nullptr) return FALHA_ARGUMENTO;
  int r = ECFDARUMA_executa_leitura(codigo);
  if (r == 0 && ECFIF_tam_resposta_ecf < 5 + 15 * (indice + 1)) r = FALHA_FORA;
  if (r != 0) {
    log(LOG_FALHA, "%s r=%d.", p, r);
    return r;
  }
  const char *nome = resposta() + 5 + 15 * indice;
  char *d = saida;
  if (cnf) *d++ = 2;
  std::memcpy(d, nome, 15);
  if (!cnf && d[0] == ' ') d[0] = '.';
  d[15] = ' ';
  d[16] = '\0';
  if (cnf) log(LOG_FALHA, "%s [%s]", p, saida + 1);
  return 0;
}

}  // namespace

void libera_cache() { fpserial::libera_area(reinterpret_cast<void **>(&g_cache)); }

}  // namespace darumaser

using namespace darumaser;

extern "C" {

// Up to five tries, waiting five seconds and flushing the serial buffers between them; success,
// FALHA_NAO_SUPORTADO and FALHA_ARGUMENTO end the loop at once. Code 0 gives an empty text with 0,
// and codes below 0, above 360 or from 500 to 549 are refused. With modo nonzero every try frees
// the cache, so each try rereads the printer.
int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  log(LOG_QUADRO, "le_info_modo(%d,%d)...", codigo, modo);
  int r = 0;
  for (int i = 1; i <= kTentativasInfo; ++i) {
    if (modo != 0) libera_cache();
    if (texto != nullptr) texto[0] = '\0';
    if (codigo == 0) {
      r = 0;
    } else if (texto == nullptr) {
      r = FALHA_ARGUMENTO;
    } else if ((codigo >= 500 && codigo <= 549) || codigo < 0 || codigo > 360) {
      r = FALHA_NAO_SUPORTADO;
    } else {
      r = info_uma_vez(texto, codigo);
    }
    if (r != 0 || texto == nullptr) {
      log(LOG_DETALHE, "le_info_modo(%d,%d)=%d.", codigo, modo, r);
    } else {
      log(LOG_DETALHE, "le_info_modo(%d,%d):[%s].", codigo, modo, texto);
    }
    if (r == 0 || r == FALHA_NAO_SUPORTADO || r == FALHA_ARGUMENTO) break;
    espera_segundos(5);
    fpserial::limpa_buffers(ECFIF_porta_serial);
  }
  return r;
}

int ECFIF_le_info(char *texto, int codigo) { return fpcomum::le_info(texto, codigo); }

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  return nome_de_tabela(indice, "126", "le_fpg(%d):", nome, false);
}

int ECFIF_le_cnf(int indice, void *registro) {
  return nome_de_tabela(indice, "127", "le_cnf(%d):", static_cast<char *>(registro), true);
}

// Reading 056 is repeated until it answers. Its character at offset 5 picks the state: '3' gives
// 5, '4' gives 9, and anything else outside '0' to '2' fails. For '0' to '2', reading 057 decides:
// '1' to '4' give 3, 6, 7 and 8, and '5' to '8' give 4. With '0', an open receipt gives 4.
// Otherwise 2 comes from status byte 4 being 4 to 7, the open-day mark, or status character 3
// being '1' or '3', else 1.
int ECFDARUMA_le_estado_do_ecf(uint8_t *estado) {
  log(LOG_DETALHE, "Estad()...");
  le_ate_responder("056");
  const char doc = resposta()[5];
  uint8_t e = 0;
  if (doc < '0') return FALHA_GERAL;
  if (doc <= '2') {
    const int r = ECFDARUMA_executa_leitura("057");
    if (r != 0) return r;
    const char f = resposta()[5];
    if (f < '0' || f > '8') return FALHA_GERAL;
    if (f == '1') e = 3;
    else if (f == '2') e = 6;
    else if (f == '3') e = 7;
    else if (f == '4') e = 8;
    else if (f >= '5') e = 4;
    else if (bloco().cnf_aberto == 1) e = 4;
    else {
      const int s = executa(6, 0);
      if (s != 0) return s;
      const char *st = resposta();
      if (st[4] >= '4' && st[4] <= '7') e = 2;
      else if (bloco().dia_aberto == DIA_ABERTO) e = 2;
      else if (st[3] == '1' || st[3] == '3') e = 2;
      else e = 1;
    }
  } else if (doc == '3') {
    e = 5;
  } else if (doc == '4') {
    e = 9;
  } else {
    return FALHA_GERAL;
  }
  g_estado = e;
  if (estado != nullptr) *estado = e;
  log(LOG_FALHA, "Estad=%u.", e);
  return 0;
}

int ECFIF_le_estado_do_ecf(uint8_t *estado) {
  const Bloco &b = bloco();
  log(LOG_ENTRADA, "Estado(%u;%u)...", b.cnf_aberto, b.dia_aberto);
  uint8_t e = 0;
  bool avisou = false;
  // Calls until the detailed reading succeeds, so it never returns a failure and can wait without
  // end.
  while (ECFDARUMA_le_estado_do_ecf(&e) != 0) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo estado ECF");
    avisou = true;
    espera_segundos(5);
  }
  if (avisou) ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  if (estado != nullptr) *estado = e;
  log(LOG_ENTRADA, "Estado(%u;%u)=%u.", b.cnf_aberto, b.dia_aberto, e);
  return 0;
}

// Clears the pending mark, then reads counters 1 and the 20-character manufacturing number; on
// failure PEND_LE_FABRICACAO is marked so the read runs in place of the next command. Bytes 0 to 3
// pack the number's last eight characters, and byte 4 is the low nibble of the first counter
// character. Bytes 5 to 7 and 12 to 13 pack the next ten characters as pairs; the letters are
// fixed and the rest zero.
int ECFIF_le_fabricacao(void) {
  log(LOG_DETALHE, "le_fabricacao()...");
  zera_pendente();
  char c1[12] = {}, nf[21] = {};
  int r = ECFDARUMA_info_contadores_1(c1);
  if (r == 0) r = ECFDARUMA_info_nfabr(nf);
  if (r != 0) {
    marca_pendente(PEND_LE_FABRICACAO);
    return r;
  }
  auto bcd = [](const char *p) { return static_cast<uint8_t>(((p[0] & 0x0F) << 4) | (p[1] & 0x0F)); };
  uint8_t f[ECFIF_TAM_FABRICACAO] = {};
  for (int i = 0; i < 4; ++i) f[i] = bcd(nf + 12 + 2 * i);
  f[4] = static_cast<uint8_t>(c1[0] & 0x0F);
  f[5] = bcd(c1 + 1);
  f[6] = bcd(c1 + 3);
  f[7] = bcd(c1 + 5);
  f[9] = 'I';
  f[11] = 'P';
  f[12] = bcd(c1 + 7);
  f[13] = bcd(c1 + 9);
  f[15] = 'P';
  f[17] = 'P';
  std::memcpy(ECFIF_retornado, f, sizeof f);
  ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
  log(LOG_DETALHE,
      "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x CRO=%02x%02x CRZ=%02x%02x FAB=%02x%02x%02x%02x.", f[8],
      f[9], f[10], f[11], f[16], f[17], f[4], f[5], f[6], f[7], f[0], f[1], f[2], f[3]);
  return 0;
}

// Fills a 10-byte entry. Indices 16 to 18 are fixed entries with rate "00.00". For 0 to 15, the
// table slot gives type 0 when its first character is '0', else 20. It also gives the number
// indice+1 in two digits and a rate written as two digits, a point and two digits. So slot "01800"
// at index 0 gives type 0, "01" and "18.00". An unset slot (0xFF), or FALHA_FORA from the reading,
// gives type 'c'.
int ECFIF_le_tributacao(int indice, void *entrada) {
  char p[24];
  std::snprintf(p, sizeof p, "le_trib(%d):", indice);
  if (entrada == nullptr) return FALHA_ARGUMENTO;
  uint8_t *e = static_cast<uint8_t *>(entrada);
  if (indice < 0 || indice > 18) return FALHA_FORA;
  std::memset(e, 0, 10);
  if (indice >= 16) {
    static const struct {
      uint8_t tipo;
      const char *numero;
    } kFixos[] = {{4, "17"}, {5, "19"}, {6, "21"}};
    e[0] = kFixos[indice - 16].tipo;
    std::memcpy(e + 1, kFixos[indice - 16].numero, 2);
    std::memcpy(e + 4, "00.00", 5);
  } else {
    char tab[81] = {};
    const int r = ECFDARUMA_info_tab_aliquotas(tab);
    if (r == FALHA_FORA) {
      e[0] = 'c';
      return 0;
    }
    if (r != 0) {
      log(LOG_FALHA, "%s r=%d.", p, r);
      return r;
    }
    const char *slot = tab + 5 * indice;
    if (static_cast<uint8_t>(slot[0]) == 0xFF) {
      e[0] = 'c';
      return 0;
    }
    e[0] = slot[0] == '0' ? 0 : 20;
    // Writes two digits and a zero at byte 3, which ends the number text; byte 9 stays zero after
    // the rate.
    std::snprintf(reinterpret_cast<char *>(e + 1), 3, "%02d", indice + 1);
    e[4] = static_cast<uint8_t>(slot[1]);
    e[5] = static_cast<uint8_t>(slot[2]);
    e[6] = '.';
    e[7] = static_cast<uint8_t>(slot[3]);
    e[8] = static_cast<uint8_t>(slot[4]);
  }
  log(LOG_FALHA, "%s%d %s %s%%.", p, e[0], reinterpret_cast<char *>(e + 1), reinterpret_cast<char *>(e + 4));
  return 0;
}

int ECFIF_le_sensores(void) { return le_sensores_(ECFIF_SENSORES_TODOS, "le_sensores", false); }
int ECFIF_le_selec_sensores(int selecao) { return le_sensores_(selecao, "le_selec_sensores", true); }

int ECFIF_sensores_ok(void) {
  log(LOG_DETALHE, "sensores_ok()");
  return 0;
}

// A failed read is logged and reported as 0; otherwise the result is 5 when the byte at answer
// offset 5 has its high bit set, else 0.
int ECFIF_mf_dia_livre(void) {
  const int r = ECFDARUMA_executa_leitura("025");
  if (r != 0) {
    log(LOG_FALHA, "mf_dia_livre()=%d, tratado como OK.", r);
    return 0;
  }
  const int x = static_cast<uint8_t>(resposta()[5]) >= 128 ? 5 : 0;
  log(LOG_DETALHE, "mf_dia_livre()=%d.", x);
  return x;
}

}  // extern "C"
