// The Dataregis numbered informations (ECFIF_le_info_modo) over a cache of the printer's records, and the tax rate,
// payment form and non-fiscal document names.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataregis_internal.h"
#include "pvalloc.h"
#include "pvfpbase.h"

using namespace dataregis;

namespace {

// The buffer is allocated at this fixed size, which the assert keeps at least as large as Cache.
// It is zeroed on allocation, so carregado starts with no part loaded.
constexpr int kTamCache = 3414;
constexpr int kTamEntrada = 33;

// The cache: a flags byte telling the parts loaded, then the parts.
#pragma pack(push, 1)
struct Cache {
  // Holds a bitmask of the P_ values below, one bit per part already read.
  uint8_t carregado;
  // Counts the whole 33-byte entries held in aliquotas.
  uint8_t n_aliquotas;
  char contadores[53];
  char v03_contadores[228];
  char totalizadores[160];
  char subtotal[18];
  char aliquotas[18 * kTamEntrada];
  char loja[254];
};
#pragma pack(pop)
static_assert(sizeof(Cache) <= kTamCache, "cache");

enum : uint8_t { P_CONTADORES = 1, P_TOTALIZADORES = 2, P_SUBTOTAL = 4, P_ALIQUOTAS = 8, P_V03_CONTADORES = 16,
                 P_LOJA = 32 };

Cache *g_cache = nullptr;

// The cache is allocated on first use. A part whose bit is already set returns 0 without talking
// to the printer. The bit is set only when the command succeeds, so a failed part is asked again
// on the next call. parte must be a single bit, and every value not listed falls into the
// tax-table branch.
int carrega(uint8_t parte) {
  if (g_cache == nullptr) {
    if (ZALLOC_alocou(&g_cache, kTamCache) == 0) return FALHA_CACHE;
    std::memset(g_cache, 0, kTamCache);
  }
  Cache &c = *g_cache;
  if ((c.carregado & parte) != 0) return 0;
  int r = 0;
  switch (parte) {
    case P_CONTADORES: r = ECFDREG_info_contadores(c.contadores); break;
    case P_V03_CONTADORES: r = ECFDREG_info_v03_contadores(c.v03_contadores); break;
    case P_TOTALIZADORES: r = ECFDREG_info_totalizadores(c.totalizadores); break;
    case P_LOJA: r = versao_05() ? ECFDREG_info_loja(c.loja) : ECFDREG_info_v03_loja(c.loja); break;
    case P_SUBTOTAL:
      // The subtotal command is tried up to five times, stopping at the first success. The answer
      // must be at least 15 bytes and start with 'S'. Up to 18 bytes are kept: the 'S', then the
      // 14 digits that subtotal reads.
      for (int i = 0; i < 5; ++i) {
        r = ECFDREG_exec('C');
        if (r == 0) break;
      }
      if (r == 0 && (ECFIF_tam_resposta_ecf < 15 || ECFIF_buffer_protocolo[0] != 'S')) r = FALHA_GERAL;
      if (r == 0) {
        std::memcpy(c.subtotal, ECFIF_buffer_protocolo, ECFIF_tam_resposta_ecf < 18 ? ECFIF_tam_resposta_ecf : 18);
      }
      break;
    default: {  // the tax table
      // In the newer set the whole 'p' answer is the table, up to 18 entries. In the older set the
      // table starts at byte 229 of the 'G' answer and holds at most 15 entries. For example, a
      // 526-byte older answer gives n = 297, which is 9 entries.
      int inicio = 0, maximo = 18 * kTamEntrada;
      r = versao_05() ? ECFDREG_exec('p') : ECFDREG_exec_argum('G', "SN");
      if (r != 0) break;
      if (!versao_05()) {
        inicio = 229;
        maximo = 15 * kTamEntrada;
      }
      // The clamp to 0..maximo makes a short answer copy nothing and keeps a long one inside
      // aliquotas. A trailing partial entry is copied but not counted.
      int n = ECFIF_tam_resposta_ecf - inicio;
      if (n < 0) n = 0;
      if (n > maximo) n = maximo;
      std::memcpy(c.aliquotas, ECFIF_buffer_protocolo + inicio, static_cast<size_t>(n));
      c.n_aliquotas = static_cast<uint8_t>(n / kTamEntrada);
    }
  }
  if (r == 0) c.carregado |= parte;
  return r;
}

// saida needs room for n bytes plus the terminator; origem need not be terminated. It returns 0,
// so callers can return its result directly.
int copia(char *saida, const char *origem, int n) {
  std::memcpy(saida, origem, static_cast<size_t>(n));
  saida[n] = '\0';
  return 0;
}

// Each caller gives the offset and length for both command sets. The newer set reads the
// P_CONTADORES record, the older the P_V03_CONTADORES record.
int de_contadores(char *saida, int de05, int n05, int de03, int n03) {
  const bool v05 = versao_05();
  const int r = carrega(v05 ? P_CONTADORES : P_V03_CONTADORES);
  if (r != 0) return r;
  return v05 ? copia(saida, g_cache->contadores + de05, n05) : copia(saida, g_cache->v03_contadores + de03, n03);
}

int de_loja(char *saida, int de05, int de03, int n) {
  const int r = carrega(P_LOJA);
  if (r != 0) return r;
  return copia(saida, g_cache->loja + (versao_05() ? de05 : de03), n);
}

int de_totalizadores(char *saida, int de05, int n, int de03) {
  // In the older set the totals sit inside the v03 counter record at de03, so they are read from
  // there instead.
  if (!versao_05()) return de_contadores(saida, 0, 0, de03, n);
  const int r = carrega(P_TOTALIZADORES);
  if (r != 0) return r;
  return copia(saida, g_cache->totalizadores + de05, n);
}

// The accumulated value of entry n of the tax letter.
int acumulado(char *saida, char letra, int n) {
  const int r = carrega(P_ALIQUOTAS);
  if (r != 0) return r;
  // Entries are scanned in table order, counting only those whose first byte is letra. The n-th
  // match, counting from 0, yields its 14 bytes at offset 5. For example, with entries T, S, T, n
  // = 1 for 'T' picks the third entry.
  int vistos = 0;
  for (int i = 0; i < g_cache->n_aliquotas; ++i) {
    const char *e = g_cache->aliquotas + i * kTamEntrada;
    if (e[0] != letra) continue;
    if (vistos++ == n) return copia(saida, e + 5, 14);
  }
  return FALHA_NAO_SUPORTADO;
}

int subtotal(int64_t *valor) {
  const int r = carrega(P_SUBTOTAL);
  if (r != 0) return r;
  // The 14 digits after the leading 'S' are read. The block's discount is subtracted only when the
  // subtotal exceeds it; otherwise the subtotal is kept whole.
  int64_t s = valor_14(std::string(g_cache->subtotal + 1, 14).c_str());
  const int64_t d = valor_14(bloco().desconto);
  if (s > d) s -= d;
  *valor = s;
  return 0;
}

void escreve_15(char *saida, int64_t v) {
  char t[24];
  // A negative value is written as 0, and a larger value keeps only its low 15 digits. The memcpy
  // takes 16 bytes, so the terminator is included.
  std::snprintf(t, sizeof t, "%015" PRId64, v < 0 ? INT64_C(0) : v % INT64_C(1000000000000000));
  std::memcpy(saida, t, 16);
}

int informacao(char *t, int codigo) {
  const int modelo = ECFDREG_modelo_ecf;
  // Codes 200-229 and 250-279 select the n-th 'T' or 'S' entry, so 203 is the fourth 'T' entry.
  if (codigo >= 200 && codigo <= 229) return acumulado(t, 'T', codigo - 200);
  if (codigo >= 250 && codigo <= 279) return acumulado(t, 'S', codigo - 250);
  switch (codigo) {
    case 100: return acumulado(t, 'F', 0);
    case 110: return acumulado(t, 'I', 0);
    case 120: return acumulado(t, 'N', 0);
    case 1:
    // Code 1 is the subtotal net of discount. Code 3 also subtracts what the registered payments
    // total and gives "0" once they cover it. For example, subtotal 10000 with 4000 paid gives
    // "000000000006000".
    case 3: {
      int64_t s = 0;
      const int r = subtotal(&s);
      if (r != 0) return r;
      if (codigo == 3 && bloco().registrados > 0) {
        const int64_t pago = valor_14(bloco().total);
        if (pago >= s) return copia(t, "0", 1);
        s -= pago;
      }
      escreve_15(t, s);
      return 0;
    }
    case 2:
      // With payments the answer is 15 characters: a '0', then the block's 14-digit total.
      if (bloco().registrados == 0) return copia(t, "0", 1);
      t[0] = '0';
      return copia(t + 1, bloco().total, 14);
    case 20: return de_totalizadores(t, 0, 16, 117);
    case 21: return de_totalizadores(t, 16, 16, 133);
    case 30: case 35: return copia(t, "0", 1);
    case 31: return de_loja(t, 14, 6, 3);
    case 33: return copia(t, "DATAREGIS", 9);
    case 34: case 38: {
      static const char *const kNomes[] = {"300-EP", "375-EP", "950-EP", "DT-4000"};
      if (modelo < 1 || modelo > 4) return FALHA_NAO_SUPORTADO;
      return copia(t, kNomes[modelo - 1], static_cast<int>(std::strlen(kNomes[modelo - 1])));
    }
    case 36: return copia(t, "DT", 2);
    case 37:
      if (modelo < 1 || modelo > 4) return FALHA_NAO_SUPORTADO;
      // Models 1 to 4 give the characters '2' to '5'.
      t[0] = static_cast<char>('1' + modelo);
      t[1] = '\0';
      return 0;
    case 39: return copia(t, " ", 1);
    case 40: return de_loja(t, 38, 0, 5);
    case 41: return copia(t, "20070103090807", 14);
    case 42: return copia(t, "01", 2);
    case 43: return de_loja(t, 194, 140, 20);
    case 44: return de_loja(t, 214, 160, 20);
    case 45: return de_loja(t, 43, 20, 40);
    case 46: return de_loja(t, 83, 60, 80);
    case 51: {
      const int r = de_contadores(t, 43, 6, 99, 6);
      if (r != 0) return r;
      const uint8_t e = bloco().estado;
      // In document states 1 and 4 the 6-digit counter is returned plus one, wrapping at 1000000,
      // so 999999 becomes "0".
      if (e == 1 || e == 4) std::snprintf(t, 8, "%ld", (std::strtol(t, nullptr, 10) + 1) % 1000000);
      return 0;
    }
    case 52: return de_contadores(t, 37, 6, 93, 6);
    case 53: return de_contadores(t, 3, 4, 87, 6);
    case 54: return de_contadores(t, 13, 4, 111, 6);
    case 55:
      if (!versao_05()) return FALHA_NAO_SUPORTADO;
      return de_contadores(t, 0, 3, 0, 0);
    case 61: return copia(t, "09", 2);
    case 62: {
      static const char *const kCodigos[] = {"12", "13", "14", "06"};
      return copia(t, modelo >= 1 && modelo <= 4 ? kCodigos[modelo - 1] : "00", 2);
    }
    case 63: return copia(t, modelo == 1 || modelo == 2 ? "07" : (modelo == 3 || modelo == 4 ? "04" : "00"), 2);
    case 300: return de_totalizadores(t, 48, 14, 163);
    case 330: return de_totalizadores(t, 76, 14, 191);
    case 360: return de_totalizadores(t, 62, 14, 177);
    default: return FALHA_NAO_SUPORTADO;
  }
}

}  // namespace

extern "C" {

int ECFIF_le_info(char *texto, int codigo) { return ECFIF_le_info_modo(texto, codigo, 1); }

// A nonzero fresca discards the whole cache, so every part is asked again. ECFIF_le_info always
// passes 1; only the mode form with 0 reuses earlier answers. Code 0 only clears texto. On any
// failure texto is returned empty.
int ECFIF_le_info_modo(char *texto, int codigo, int fresca) {
  if (fresca != 0) ZALLOC_libera(&g_cache);
  if (texto != nullptr) texto[0] = '\0';
  if (codigo == 0) return 0;
  if (texto == nullptr) return FALHA_ARGUMENTO;
  if (codigo < 0 || codigo > 360) return FALHA_NAO_SUPORTADO;
  const int r = informacao(texto, codigo);
  if (r != 0) texto[0] = '\0';
  return r;
}

// The 10-byte record is: the type code, the index as two digits, a zero, the rate as "dd.dd", then
// a zero. The older set has 5-byte entries after a 2-byte header; the newer has 33-byte entries. A
// 'T' or 'S' entry with rate 0000 gets type 'c'. For example, "T1800" at index 3 gives
// {0,'0','3',0,'1','8','.','0','0',0}.
int ECFIF_le_tributacao(int indice, void *entrada) {
  if (indice < 0 || indice > 17 || entrada == nullptr) return FALHA_FORA;
  const bool v03 = modo_v03();
  int r = v03 ? ECFDREG_exec('Q') : ECFDREG_exec('p');
  if (r != 0) return r;
  const int inicio = v03 ? 2 : 0;
  const int tamanho = v03 ? 5 : kTamEntrada;
  // The index must fall among the whole entries the printer actually returned, not just within
  // 0..17.
  if (indice >= (ECFIF_tam_resposta_ecf - inicio) / tamanho) return FALHA_FORA;
  const char *e = ECFIF_buffer_protocolo + inicio + indice * tamanho;
  const bool zero = std::strncmp(e + 1, "0000", 4) == 0;
  int tipo;
  switch (e[0]) {
    case 'F': tipo = 4; break;
    case 'I': tipo = 5; break;
    case 'N': tipo = 6; break;
    case 'S': tipo = zero ? 'c' : 20; break;
    case 'T': tipo = zero ? 'c' : 0; break;
    case 'f': tipo = 24; break;
    case 'i': tipo = 25; break;
    case 'n': tipo = 26; break;
    default: return FALHA_FORA;
  }
  uint8_t *s = static_cast<uint8_t *>(entrada);
  s[0] = static_cast<uint8_t>(tipo);
  s[1] = static_cast<uint8_t>('0' + indice / 10);
  s[2] = static_cast<uint8_t>('0' + indice % 10);
  s[3] = 0;
  s[4] = static_cast<uint8_t>(e[1]);
  s[5] = static_cast<uint8_t>(e[2]);
  s[6] = '.';
  s[7] = static_cast<uint8_t>(e[3]);
  s[8] = static_cast<uint8_t>(e[4]);
  s[9] = 0;
  return 0;
}

// The name is written as 17 bytes: 14 name characters, with a leading blank shown as '.', then two
// blanks and a terminator. The older set allows 32 forms and skips a 2-byte prefix in its record.
int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  const bool v03 = modo_v03();
  if (indice < 0 || indice > (v03 ? 31 : 19)) return FALHA_FORA;
  if (nome == nullptr) return FALHA_ARGUMENTO;
  char registro[31] = {};
  const int r = v03 ? ECFDREG_info_v03_finalizadoras(registro, indice) : ECFDREG_info_finalizadoras(registro, indice);
  if (r != 0) return r;
  const char *n = registro + (v03 ? 2 : 0);
  if (n[0] == ' ') {
    nome[0] = '.';
    std::memcpy(nome + 1, n + 1, 13);
  } else {
    std::memcpy(nome, n, 14);
  }
  nome[14] = ' ';
  nome[15] = ' ';
  nome[16] = '\0';
  return 0;
}

// The 14-byte record is: byte 0 = 2, then up to 12 name bytes, then zeros. In the newer set the
// name comes from the printer; otherwise it comes from the fixed list.
int ECFIF_le_cnf(int indice, void *registro) {
  if (registro == nullptr) return FALHA_ARGUMENTO;
  if (indice < 0 || indice > 9) return FALHA_FORA;
  static const char *const kNomes[] = {"Reforco",   "Sangria",  "Rec.Diversos", "Pag.Diversos", "Canc.Rec.",
                                       "Rec.Pag.",  "Rec.Plano", "Gar.Extend.", "Rec.Pedido.",  "Canc.Pedido"};
  uint8_t *s = static_cast<uint8_t *>(registro);
  std::memset(s, 0, 14);
  s[0] = 2;
  if (versao_05()) {
    char d[31] = {};
    const int r = ECFDREG_info_comprovantes(d, indice);
    if (r != 0) return r;
    std::memcpy(s + 1, d, 12);
  } else {
    std::memcpy(s + 1, kNomes[indice], std::strlen(kNomes[indice]));
  }
  return 0;
}

}  // extern "C"
