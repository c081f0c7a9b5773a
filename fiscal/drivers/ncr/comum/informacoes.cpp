// The information codes: for each one the command sent (up to three tries) and the part of its answer returned,
// over a cache of the version, identification and user blocks and of the tax-rate records; and the tables of tax
// rates, non-fiscal registers and payment names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ncr_comum.h"
#include "pvalloc.h"
#include "pvecfif.h"
#include "pvfplog.h"

namespace ncr {

namespace {

// Number of tries each command gets through comando_tentando, for every read in this file.
constexpr int kTentativas = 3;
// Sum of the packed fields: 1 + 19 + 100 + 98 + 20 × (15 + 1) = 538.
constexpr int kTamCache = 538;

#pragma pack(push, 1)
// Packed to 15 bytes, because le_tributacao copies it whole into the caller's record and
// valor_da_aliquota reads it back through ECFIF_le_tributacao.
struct Aliquota {        // a tax-rate record
  uint8_t tipo;          // 0 programmed, 99 empty, 4-26 the fixed entries
  char argumento[8];     // "1\18,00"
  char percentual[6];    // "18.00"
};
struct EntradaAliquota {
  Aliquota registro;
  uint8_t lida;
};
// Allocated zeroed, so a clear flag bit means the block is unread and lida 0 means the rate entry
// is unread.
struct Cache {
  uint8_t blocos;        // bit 0 version, bit 1 identification, bit 2 user
  char versao[19];
  char identificacao[100];
  char usuario[98];
  EntradaAliquota aliquotas[20];
};
#pragma pack(pop)
// With pack(1), each offset is the sum of the fields before it: 1 + 19 = 20, then 20 + 100 = 120,
// then 120 + 98 = 218.
static_assert(sizeof(Aliquota) == 15, "tax-rate record");
static_assert(offsetof(Cache, identificacao) == 20, "identification block");
static_assert(offsetof(Cache, usuario) == 120, "user block");
static_assert(offsetof(Cache, aliquotas) == 218, "tax-rate entries");
static_assert(sizeof(Cache) == kTamCache, "information cache");

// Stays null until cache() first succeeds.
Cache *g_cache = nullptr;

using Bloco = BlocoInfo;

// Allocates the cache on first use and zeroes it. Returns nullptr when ZALLOC_alocou returns 0,
// and callers then go without caching.
Cache *cache() {
  if (g_cache == nullptr) {
    if (ZALLOC_alocou(&g_cache, sizeof(Cache)) == 0) return nullptr;
    std::memset(g_cache, 0, sizeof(Cache));
  }
  return g_cache;
}

// The cache's block, read when its flag is clear: 0, 42 without the cache, or the reading's failure.
int bloco_do_cache(Bloco b, const char **texto) {
  Cache *c = cache();
  if (c == nullptr) return kSemCache;
  // Any block other than version or identification goes into the user field.
  char *destino = b == B_VERSAO ? c->versao : b == B_IDENTIFICACAO ? c->identificacao : c->usuario;
  const int r = le_bloco(&c->blocos, b, destino);
  // texto is set only on success, so callers must not read it after a failure.
  if (r == 0) *texto = destino;
  return r;
}

// Characters posicao (from 1) to posicao + n - 1 of a block.
std::string de(const char *bloco, int posicao, int n) { return std::string(bloco + posicao - 1, static_cast<size_t>(n)); }

// The command's answer, its first n characters (n < 0: all).
int resposta(int numero, const char *argumentos, int n, std::string *texto) {
  // On failure texto is left as it was. With n < 0 the whole answer is kept; otherwise only
  // characters 1 to n are kept.
  const int r = comando_tentando(numero, argumentos, kTentativas);
  if (r != 0) return r;
  *texto = n < 0 ? std::string(dados()) : pedaco(dados(), 1, n);
  return 0;
}

// Sends the second command only if the first answered. Takes 18 characters of each answer and
// returns their sum or their difference. Only the difference is logged.
int diferenca_de(int c1, const char *a1, int c2, const char *a2, std::string *texto, bool e_soma) {
  std::string x, y;
  int r = resposta(c1, a1, 18, &x);
  if (r == 0) r = resposta(c2, a2, 18, &y);
  if (r != 0) return r;
  if (e_soma) {
    *texto = soma(x.c_str(), y.c_str());
  } else {
    *texto = diferenca(x.c_str(), y.c_str());
    log(LOG_LIGACAO, "[%s]", texto->c_str());
  }
  return 0;
}

// The first six characters of command 220's counter answer; atol yields 0 when they do not start
// with digits.
int le_crz(long *crz) {
  std::string t;
  const int r = resposta(220, "03\\", 6, &t);
  if (r != 0) return r;
  *crz = std::atol(t.c_str());
  log(LOG_FORNECEDOR, "CRZ=%ld.", *crz);
  return 0;
}

// Takes characters 5 to 22 of command 61's answer for the current reduction and for the one before
// it, and returns their difference. The CRZ is read a second time before the older reduction is
// asked for.
int diferenca_de_reducoes(std::string *texto) {
  long crz = 0;
  int r = le_crz(&crz);
  if (r != 0) return r;
  char argumento[32];
  // For CRZ 42 the arguments are "42\10\" here and "41\10\" below.
  std::snprintf(argumento, sizeof argumento, "%ld\\10\\", crz);
  std::string a, b;
  if ((r = resposta(61, argumento, -1, &a)) != 0) return r;
  a = pedaco(a.c_str(), 5, 18);
  if ((r = le_crz(&crz)) != 0) return r;
  std::snprintf(argumento, sizeof argumento, "%ld\\10\\", crz - 1);
  if ((r = resposta(61, argumento, -1, &b)) != 0) return r;
  b = pedaco(b.c_str(), 5, 18);
  *texto = diferenca(a.c_str(), b.c_str());
  return 0;
}

// The value of the n-th programmed rate of kind k.
int valor_da_aliquota(int k, int n, std::string *texto) {
  // Walks record indices from 0 and counts the records of kind k. Only indices below 20 are
  // cached, and only while the cache exists. The loop ends only on the n-th match or when a read
  // fails.
  int achadas = 0;
  for (int i = 0;; ++i) {
    Aliquota a{};
    if (i < 20 && g_cache != nullptr && g_cache->aliquotas[i].lida != 0) {
      a = g_cache->aliquotas[i].registro;
    } else {
      if (ECFIF_le_tributacao(i, &a) != 0) return ECFIF_NAO_SUPORTADO;
      if (i < 20 && g_cache != nullptr) {
        g_cache->aliquotas[i].registro = a;
        g_cache->aliquotas[i].lida = 1;
      }
    }
    if (a.tipo != k) continue;
    // Post-increment makes n zero-based: the first match is seen with achadas 0, so n = 0 selects
    // it.
    if (achadas++ != n) continue;
    if (i > 20) return kForaDaTabela;
    // The record's own argument plus a backslash, e.g. "1\18,00" becomes "1\18,00\".
    const std::string argumento = std::string(a.argumento) + "\\";
    std::string t;
    const int r = resposta(72, argumento.c_str(), 18, &t);
    if (r != 0) return r;
    // Appends the value with every '.' and ',' removed, so "1.234,56" gives "123456". It appends
    // to whatever texto already holds.
    for (char c : t) {
      if (c != '.' && c != ',') *texto += c;
    }
    return 0;
  }
}

// Maps the first six version characters to a two-digit code; any unknown version gives "00".
const char *versao_abreviada(const std::string &v) {
  if (v == "010000") return "01";
  if (v == "010213") return "02";
  if (v == "020129") return "03";
  if (v == "030101") return "04";
  return "00";
}

// One code of the table: 0 with its text, 15 for a code outside it, or a failure.
int informacao(int codigo, std::string *t) {
  const char *b = nullptr;
  int r = 0;
  const int32_t modelo = ECFNCR_modelo_ecf;
  // Shared shapes: counters are 6 characters of command 220, and registers are 18 characters of
  // command 69; inteiro_de also passes that text through inteiro.
  auto contador = [t](const char *argumento) { return resposta(220, argumento, 6, t); };
  auto registro = [t](const char *argumento) { return resposta(69, argumento, 18, t); };
  auto inteiro_de = [t](const char *argumento) {
    const int x = resposta(69, argumento, 18, t);
    if (x == 0) *t = inteiro(t->c_str());
    return x;
  };
  switch (codigo) {
    case 1: return resposta(70, "95\\", 18, t);
    case 2: return resposta(70, "98\\", 18, t);
    // Code 3 is code 1's value minus code 2's value.
    case 3: return diferenca_de(70, "95\\", 70, "98\\", t, false);
    case 20: return resposta(71, "10\\", 18, t);
    case 21: return registro("10\\");
    case 22: return diferenca_de(69, "10\\", 71, "10\\", t, false);
    case 30: return resposta(9, nullptr, 1, t);
    case 31: return resposta(7, nullptr, 3, t);
    case 32: case 33: case 34: case 38: case 39:
      // Code 32 takes block characters 1-20, 33 takes 22-41, 39 takes 21, and both 34 and 38 take
      // 49-68.
      if ((r = bloco_do_cache(B_IDENTIFICACAO, &b)) != 0) return r;
      *t = codigo == 32 ? de(b, 1, 20) : codigo == 33 ? de(b, 22, 20) : codigo == 39 ? de(b, 21, 1) : de(b, 49, 20);
      return 0;
    case 35: *t = "1"; return 0;
    case 36: *t = modelo == 3 || modelo == 4 ? "SI" : "NC"; return 0;
    case 37: *t = "_"; return 0;
    case 40: case 41: case 63:
      if ((r = bloco_do_cache(B_VERSAO, &b)) != 0) return r;
      // Code 41 reorders characters 7-8, 9-10 and 11-12: "ab", "cd" and "ef" give "20efcdab",
      // followed by characters 13-18.
      if (codigo == 40) {
        *t = de(b, 1, 2) + "." + de(b, 3, 2) + "." + de(b, 5, 2);
      } else if (codigo == 41) {
        *t = "20" + de(b, 11, 2) + de(b, 9, 2) + de(b, 7, 2) + de(b, 13, 6);
      } else {
        *t = versao_abreviada(de(b, 1, 6));
      }
      return 0;
    case 42: case 43: case 44: case 47: case 48: case 64:
      // Code 47 applies the same reordering to characters 86-97 of the user block.
      if ((r = bloco_do_cache(B_USUARIO, &b)) != 0) return r;
      *t = codigo == 42   ? de(b, 1, 3)
           : codigo == 43 ? de(b, 4, 20)
           : codigo == 44 ? de(b, 24, 20)
           : codigo == 47 ? "20" + de(b, 90, 2) + de(b, 88, 2) + de(b, 86, 2) + de(b, 92, 6)
           : codigo == 48 ? de(b, 64, 4)
                          : de(b, 44, 20);
      return 0;
    case 45: return resposta(5, "1\\1\\", 40, t);
    case 46: return resposta(5, "2\\1\\", 56, t);
    case 49:
      // The free share comes from fracao_livre over the whole answer of command 222.
      if ((r = comando_tentando(222, nullptr, kTentativas)) != 0) return r;
      *t = fracao_livre(dados());
      log(LOG_LIGACAO, "[%s]", t->c_str());
      return 0;
    case 51: return contador("02\\");
    case 52: return resposta(221, "02\\", 6, t);
    case 53: {
      long crz = 0;
      if ((r = le_crz(&crz)) != 0) return r;
      *t = std::to_string(ECFNCRAUX_incrementa_crz != 0 ? crz + 1 : crz);
      return 0;
    }
    case 54: return contador("06\\");
    case 55: return contador("01\\");
    case 56: return contador("05\\");
    case 57: return contador("07\\");
    case 58: return contador("08\\");
    case 59: return contador("09\\");
    case 61: *t = modelo == 3 || modelo == 4 ? "37" : "26"; return 0;
    // The two-digit model code: model 1 gives "03", 2 gives "04", 3 gives "01", 4 gives "02", and
    // any other model gives "00".
    case 62: *t = modelo == 1 ? "03" : modelo == 2 ? "04" : modelo == 3 ? "01" : modelo == 4 ? "02" : "00"; return 0;
    // When ECFNCRAUX_modo_vb is set, the value comes from the difference between the last two
    // reductions instead of command 71.
    case 70: return ECFNCRAUX_modo_vb == 0 ? resposta(71, "10\\", 18, t) : diferenca_de_reducoes(t);
    case 100: return registro("02\\");
    case 110: return registro("01\\");
    case 120: return registro("03\\");
    // Codes 300, 330 and 360 add two registers of command 69.
    case 300: return diferenca_de(69, "09\\", 69, "06\\", t, true);
    case 330: return diferenca_de(69, "07\\", 69, "04\\", t, true);
    case 360: return diferenca_de(69, "08\\", 69, "05\\", t, true);
    // Codes 900, 930 and 960 are answered only when the profile has codigos_mil.
    case 900: return perfil().codigos_mil ? inteiro_de("06\\") : ECFIF_NAO_SUPORTADO;
    case 930: return perfil().codigos_mil ? inteiro_de("04\\") : ECFIF_NAO_SUPORTADO;
    case 960: return perfil().codigos_mil ? inteiro_de("05\\") : ECFIF_NAO_SUPORTADO;
    default: return ECFIF_NAO_SUPORTADO;
  }
}

}  // namespace

// b is both the mask tested and the bit set, and the length read matches the cache field it fills.
// A block whose flag is already set costs no command. A short answer leaves the flag clear, so the
// next call asks again.
int le_bloco(uint8_t *bandeiras, int b, char *destino) {
  const int tamanho = b == B_VERSAO ? 19 : b == B_IDENTIFICACAO ? 100 : 98;
  if ((*bandeiras & b) != 0) return 0;
  const int r = b == B_VERSAO ? comando_tentando(189, "0\\", kTentativas)
                : b == B_IDENTIFICACAO ? comando_tentando(1, nullptr, kTentativas)
                                      : comando_tentando(3, "0\\", kTentativas);
  if (r != 0) return r;
  if (tam_dados() < tamanho) return kRespostaCurta;
  std::memcpy(destino, dados(), static_cast<size_t>(tamanho));
  *bandeiras = static_cast<uint8_t>(*bandeiras | b);
  return 0;
}

// Hands the pointer's address to ZALLOC_libera, after which the blocks and rates must be read
// anew.
void libera_cache_info() { ZALLOC_libera(&g_cache); }

// A nonzero modo drops the cache first. Code 0 succeeds with an empty text. Codes 200-229 and
// 250-279 select the zero-based n-th rate of kind 0 or kind 20, and codes 500-549 are unsupported.
// The answer is copied with its terminator, so texto must be large enough for it.
int le_info_uma_vez(char *texto, int codigo, int modo) {
  if (modo != 0) libera_cache_info();
  if (texto != nullptr) texto[0] = '\0';
  if (codigo == 0) return 0;
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  std::string t;
  int r;
  if (codigo >= 200 && codigo <= 229) {
    r = valor_da_aliquota(0, codigo - 200, &t);
  } else if (codigo >= 250 && codigo <= 279) {
    r = valor_da_aliquota(20, codigo - 250, &t);
  } else if (codigo >= 500 && codigo <= 549) {
    r = ECFIF_NAO_SUPORTADO;
  } else {
    r = informacao(codigo, &t);
  }
  if (r == 0) std::memcpy(texto, t.c_str(), t.size() + 1);
  return r;
}

// Logs the call and then either the failure code or the text returned by ECFNCRAUX_le_info.
int le_info_modo(char *texto, int codigo, int modo) {
  log(LOG_INFO, "le_info_modo(%d,%d)...", codigo, modo);
  const int r = ECFNCRAUX_le_info(texto, codigo, modo);
  if (r != 0 || texto == nullptr) {
    log(LOG_LIGACAO, "le_info_modo(%d,%d)=%d.", codigo, modo, r);
  } else {
    log(LOG_LIGACAO, "le_info_modo(%d,%d):[%s].", codigo, modo, texto);
  }
  return r;
}

// Index 4 sends "1\5\": the printer counts rates from 1.
int le_aliquota(int indice) {
  if (indice < 0 || indice > 19) return ECFIF_ERRO_ARGUMENTO;
  char argumento[16];
  std::snprintf(argumento, sizeof argumento, "1\\%u\\", static_cast<unsigned>(indice + 1));
  return comando(161, argumento);
}

int le_tributacao(int indice, void *registro) {
  char prefixo[32] = "";
  // The log prefix is built only when LOG_FORNECEDOR logging is on; otherwise it stays empty.
  if ((ECFLOG_modo & LOG_FORNECEDOR) != 0) std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  if (registro == nullptr) return ECFIF_ERRO_ARGUMENTO;
  Aliquota a{};
  static const struct {
    uint8_t tipo;
    const char *argumento;
  } kFixas[] = {{4, "3\\00,00"}, {5, "2\\00,00"}, {6, "4\\00,00"}, {24, "6\\00,00"}, {25, "5\\00,00"}, {26, "7\\00,00"}};
  if (indice < 0 || indice > 25) {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, kForaDaTabela);
    return kForaDaTabela;
  }
  // Indices 20-25 map to the six fixed entries, each with a zero percentage such as "00.00" when
  // the separator is '.'.
  if (indice >= 20) {
    a.tipo = kFixas[indice - 20].tipo;
    std::snprintf(a.argumento, sizeof a.argumento, "%s", kFixas[indice - 20].argumento);
    std::snprintf(a.percentual, sizeof a.percentual, "00%c00", perfil().separador_aliquota);
  } else {
    int programadas = 20;
    // The count of programmed rates is the first two characters of command 160's answer. If that
    // command fails, all 20 are assumed.
    if (comando(160, "1\\") == 0) programadas = std::atoi(pedaco(dados(), 1, 2).c_str());
    a.tipo = 99;
    if (indice + 1 <= programadas) {
      const int r = le_aliquota(indice);
      if (r != 0) {
        log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
      } else if (tam_dados() >= 4 && static_cast<uint8_t>(dados()[0]) != 255) {
        const std::string d = pedaco(dados(), 1, 4);
        a.tipo = 0;
        std::snprintf(a.argumento, sizeof a.argumento, "1\\%.2s,%.2s", d.c_str(), d.c_str() + 2);
        std::snprintf(a.percentual, sizeof a.percentual, "%.2s%c%.2s", d.c_str(), perfil().separador_aliquota,
                      d.c_str() + 2);
      }
    }
  }
  // Copies all 15 packed bytes, so registro must have room for an Aliquota.
  std::memcpy(registro, &a, sizeof a);
  log(LOG_RESULTADO, "%s%d %s %s%%.", prefixo, a.tipo, a.argumento, a.percentual);
  return 0;
}

namespace {

// A register's or a payment's name: command numero with i + 1, the name from the answer's position.
int nome_da_tabela(int numero, const char *formato, int indice, int posicao, char *nome) {
  char prefixo[32];
  std::snprintf(prefixo, sizeof prefixo, formato, indice);
  char argumento[16];
  // Index 0 sends "01\".
  std::snprintf(argumento, sizeof argumento, "%02d\\", indice + 1);
  const int r = comando(numero, argumento);
  if (r != 0) {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
    return r;
  }
  // The name is 15 characters from posicao, so nome must hold 16 bytes.
  const std::string n = pedaco(dados(), posicao, 15);
  std::memcpy(nome, n.c_str(), n.size() + 1);
  log(LOG_RESULTADO, "%s [%s]", prefixo, nome);
  return 0;
}

}  // namespace

int le_cnf(int indice, void *registro) {
  if (registro == nullptr) return ECFIF_ERRO_ARGUMENTO;
  if (indice < 0 || indice > 19) return kForaDaTabela;
  uint8_t *r = static_cast<uint8_t *>(registro);
  char nome[16] = "";
  const int x = nome_da_tabela(162, "le_cnf(%d):", indice, 1, nome);
  if (x != 0) return x;
  // The record is 17 bytes: kind 2, then up to 15 name bytes. Zeroing first leaves the name
  // terminated.
  std::memset(r, 0, 17);
  r[0] = 2;
  std::memcpy(r + 1, nome, std::strlen(nome));
  return 0;
}

// Payment names come from command 166 and start at the answer's second character.
int le_forma_de_pagamento(int indice, char *nome) {
  if (nome == nullptr) return ECFIF_ERRO_ARGUMENTO;
  if (indice < 0 || indice > 19) return kForaDaTabela;
  return nome_da_tabela(166, "le_fpg(%d):", indice, 2, nome);
}

}  // namespace ncr
