// The Epson serial driver's answers about the printer: the printer's fixed-layout records (cached while they
// change seldom), the numbered information codes, the tax rates, payment forms and non-fiscal operations, the
// document state, the manufacturing record, the sensors and the room left in the fiscal memory.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "epsonser_internal.h"
#include "fpserial_leituras.h"
#include "pvalloc.h"

namespace epsonser {

namespace {

#pragma pack(push, 1)
// The information cache; its first 1102 bytes are also the layout of the Ato COTEPE work area.
struct Cache {
  // One bit per record already read (the LIDO_ values). A cleared cache makes do_cache read each
  // record again.
  uint8_t lidos;
  // Each field is sized to the record of its command: 129, 74, 342, 279, 277 and 165 bytes.
  // Packing keeps them back to back, so 1 + 129 + … + 165 = 1267.
  uint8_t versao[129];
  uint8_t contadores[74];
  uint8_t aliquotas[342];
  uint8_t totais[279];
  uint8_t usuario[277];
  // This field has no flag: code 49 reads it afresh each time.
  uint8_t mfd[165];
};
#pragma pack(pop)
static_assert(sizeof(Cache) == 1267, "information cache");
static_assert(offsetof(Cache, versao) == 1 && offsetof(Cache, contadores) == 130 &&
                  offsetof(Cache, aliquotas) == 204 && offsetof(Cache, totais) == 546 &&
                  offsetof(Cache, usuario) == 825 && offsetof(Cache, mfd) == 1102,
              "information cache");

enum : uint8_t { LIDO_VERSAO = 0x01, LIDO_CONTADORES = 0x02, LIDO_TOTAIS = 0x04, LIDO_ALIQUOTAS = 0x08,
                 LIDO_USUARIO = 0x10 };

Cache *g_cache = nullptr;
// The ECF number from the user record: the low nibble of byte 260, then bytes 261-262 packed.
// fabricacao sets it even if its later reads fail.
uint8_t g_numero_ecf[2] = {};

// A cached record: read on first need; a failed read leaves its flag clear.
int do_cache(uint8_t *lidos, uint8_t flag, uint8_t *destino, int tamanho, int codigo) {
  // Returns at once when the record is cached. Otherwise it reads the record (slice 0) and sets
  // the flag only on success, so a failure is retried on the next call.
  if ((*lidos & flag) != 0) return 0;
  const int r = le_registro(destino, tamanho, codigo, 0);
  if (r == 0) *lidos |= flag;
  return r;
}

void copia(char *saida, const uint8_t *origem, int n) {
  std::memcpy(saida, origem, static_cast<size_t>(n));
  saida[n] = '\0';
}

// The date of a record (day, month, four-digit year) as year, month, day and six zeros.
void data_longa(char *saida, const uint8_t *ddmmaaaa) {
  // "DDMMAAAA" becomes "AAAAMMDD000000": 14 characters and a terminator, which is the size of 15.
  std::snprintf(saida, 15, "%.4s%.2s%.2s000000", reinterpret_cast<const char *>(ddmmaaaa + 4),
                reinterpret_cast<const char *>(ddmmaaaa + 2), reinterpret_cast<const char *>(ddmmaaaa));
}

// Stops at the first non-digit. A leading blank gives 0, and "0012x" gives 12.
uint64_t numero(const uint8_t *p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + (p[i] - '0');
  return v;
}

void decimal(char *saida, uint64_t v) { std::sprintf(saida, "%" PRIu64, v); }

// Field k (3 to 21) of the totals record: 13 digits.
const uint8_t *total(const Cache *c, int k) { return c->totais + 32 + 13 * (k - 3); }

// Looks up the 8 bytes at versao + 107, the end of the right-aligned 15-byte field. Each entry is
// "vv.vv.vv:cc", 11 characters followed by a blank or the end. Only the list whose model range
// holds ECFEPSON_modelo_ecf is searched, and an unmatched version gives "00".
int codigo_do_firmware(char *saida, const uint8_t *versao) {
  struct Lista {
    int primeiro, ultimo;
    const char *versoes;  // "versao:codigo ..."
  };
  static const Lista kListas[] = {
      {1, 1, "01.00.00:01 01.00.04:02 01.02.00:03 01.03.00:04 01.05.00:05 01.07.00:06 01.10.00:07"},
      {2, 4, "01.00.00:01 01.01.00:02 01.02.00:03 01.06.00:04"},
      {5, 6, "01.02.00:01 01.03.00:02 01.05.00:03 01.07.00:04 01.10.00:05"},
      {7, 9, "01.00.01:01 01.00.04:02"},
  };
  std::strcpy(saida, "00");
  for (const Lista &l : kListas) {
    if (ECFEPSON_modelo_ecf < l.primeiro || ECFEPSON_modelo_ecf > l.ultimo) continue;
    // Steps 12 characters past the separating blank, or 11 at the last entry. The check below then
    // ends the list.
    for (const char *p = l.versoes; *p != '\0'; p += p[11] == ' ' ? 12 : 11) {
      if (std::memcmp(p, versao + 107, 8) == 0) {
        std::memcpy(saida, p + 9, 2);
        break;
      }
      if (p[11] == '\0') break;
    }
  }
  return 0;
}

// The n-th entry (from 0) of the tax-rate table of the kind (codes beginning with T, or with anything else); its
// total, or 15.
int total_de_aliquota(char *saida, Cache *c, int n, bool icms) {
  // The tax-rate table is read once and then served from the cache until informacao is called with
  // fresco.
  const int r = do_cache(&c->lidos, LIDO_ALIQUOTAS, c->aliquotas, sizeof c->aliquotas, 0x0542);
  if (r != 0) return FALHA_NAO_SUPORTADO;
  int visto = 0;
  for (int i = 0; i < 18; ++i) {
    // Each entry is 19 bytes, the triple that trata_aliquotas writes. A zero code byte marks the
    // end of the table, including the zero padding le_registro adds.
    const uint8_t *e = c->aliquotas + 19 * i;
    if (e[0] == 0) break;
    // Entries with a zero rate are skipped and not counted, so n counts only rated entries of the
    // kind.
    if (std::memcmp(e + 2, "0000", 4) == 0) continue;
    if ((e[0] == 'T' || e[0] == 't') != icms) continue;
    if (visto++ == n) {
      copia(saida, e + 6, 13);
      return 0;
    }
  }
  return FALHA_NAO_SUPORTADO;
}

// Code 70: the gross sales of the last reduction.
int venda_bruta_anterior(char *saida) {
  // These models read the value with 0x090C, and the others use the last-reduction reading.
  if ((modelo_um_de({1, 2, 3, 4, 6}) && ECFEPSON_versao_sup_120() == 1) || modelo_um_de({5, 7, 8, 9})) {
    const int r = ECFEPSON_exec_argum(0x090C, 0);
    if (r != 0) return r;
    if (conta_campos() <= 5) {
      log(LOG_DETALHE, "LeVBruta:poucos campos.");
      return -1;
    }
    int n = 0;
    char campo[512];
    // Field 7 is the second data field of the raw answer, read as the printer sent it.
    if (pega_campo(campo, sizeof campo, &n, 7) != 0) {
      log(LOG_DETALHE, "LeVBruta:falha ao pegar campo.");
      return -1;
    }
    std::strcpy(saida, campo);
    log(LOG_ENTRADA, "ultVB=%s.", saida);
    return 0;
  }
  return ECFEPSON_le_ultRZ_vb(saida);
}

int informacao(char *saida, int codigo, int fresco) {
  // A non-zero fresco drops every cached record. Code 0 with fresco only clears the cache.
  if (fresco != 0) fpserial::libera_area(reinterpret_cast<void **>(&g_cache));
  if (saida != nullptr) saida[0] = '\0';
  if (codigo == 0) return 0;
  if (saida == nullptr) return FALHA_ARGUMENTO;
  if ((codigo >= 500 && codigo <= 549) || codigo < 0 || codigo > 360) return FALHA_NAO_SUPORTADO;
  if (!fpserial::aloca_area(reinterpret_cast<void **>(&g_cache), sizeof(Cache))) return FALHA_POUCOS_CAMPOS;
  Cache *c = g_cache;
  // Codes 200-229 and 250-279 give the n-th rated entry: code 203 is the fourth entry with a T
  // code.
  if (codigo >= 200 && codigo <= 229) return total_de_aliquota(saida, c, codigo - 200, true);
  if (codigo >= 250 && codigo <= 279) return total_de_aliquota(saida, c, codigo - 250, false);
  auto versao = [c] { return do_cache(&c->lidos, LIDO_VERSAO, c->versao, sizeof c->versao, 0x0402); };
  auto contadores = [c] {
    return do_cache(&c->lidos, LIDO_CONTADORES, c->contadores, sizeof c->contadores, 0x0907);
  };
  auto totais = [c] { return do_cache(&c->lidos, LIDO_TOTAIS, c->totais, sizeof c->totais, 0x0906); };
  auto usuario = [c] { return do_cache(&c->lidos, LIDO_USUARIO, c->usuario, sizeof c->usuario, 0x0507); };
  int r = 0;
  switch (codigo) {
    case 1: {
      // Up to three tries. The 14 digits are the whole 0x0A03 layout.
      for (int i = 0; i < 3; ++i) {
        r = ECFEPSON_exec_argum(0x0A03, 0);
        if (r == 0) break;
      }
      if (r == 0) copia(saida, resposta() + 6, 14);
      return r;
    }
    case 2:
      r = ECFEPSON_exec_argum(0x0A0A, 0);
      // Offset 26 is 6 status bytes + 6 + 14: the 13-digit field of 0x0A0A, prefixed with "00" to
      // give 15 characters.
      if (r == 0) std::snprintf(saida, 16, "00%.13s", reinterpret_cast<const char *>(resposta() + 26));
      return r;
    case 3: {
      r = ECFEPSON_exec_argum(0x0A0A, 0);
      if (r != 0) return r;
      const uint64_t pago = numero(resposta() + 26, 13);
      for (int i = 0; i < 3; ++i) {
        r = ECFEPSON_exec_argum(0x0A03, 0);
        if (r == 0) break;
      }
      if (r != 0) return r;
      const uint64_t subtotal = numero(resposta() + 6, 14);
      // For example, a subtotal of 1500 and 1000 paid give "000000000000500". An amount paid equal
      // to or above the subtotal gives "0".
      if (subtotal <= pago) {
        std::strcpy(saida, "0");
      } else {
        std::snprintf(saida, 16, "%015" PRIu64, static_cast<uint64_t>((subtotal - pago) % 1000000000000000ULL));
      }
      return 0;
    }
    case 20:
    case 21:
    case 22:
    case 100:
    case 110:
    case 120:
    case 300:
    case 330:
    case 360:
      if ((r = totais()) != 0) return r;
      switch (codigo) {
        // Code 20 is the 18-digit field minus the 14-digit field. Codes 300, 330 and 360 add
        // fields 3+6, 4+7 and 9+10.
        case 20: decimal(saida, numero(c->totais, 18) - numero(c->totais + 18, 14)); break;
        case 21: copia(saida, c->totais, 18); break;
        case 22: copia(saida, c->totais + 18, 14); break;
        case 100: copia(saida, total(c, 16), 13); break;
        case 110: copia(saida, total(c, 17), 13); break;
        case 120: copia(saida, total(c, 18), 13); break;
        case 300: decimal(saida, numero(total(c, 3), 13) + numero(total(c, 6), 13)); break;
        case 330: decimal(saida, numero(total(c, 4), 13) + numero(total(c, 7), 13)); break;
        default: decimal(saida, numero(total(c, 9), 13) + numero(total(c, 10), 13)); break;
      }
      break;
    case 30:
      r = ECFEPSON_exec_argum(0x0513, 0);
      if (r == 0) std::strcpy(saida, resposta()[6] == 'S' ? "1" : "0");
      return r;
    case 31:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
      if ((r = usuario()) != 0) return r;
      switch (codigo) {
        // In the 0x0507 layout, offset 260 is the 3-digit field, 267 the 8-digit date and 275 the
        // 2-digit field. Offsets 200 and 220 are the first two 20-byte fields.
        case 31: copia(saida, c->usuario + 260, 3); break;
        case 42: copia(saida, c->usuario + 275, 2); break;
        case 43: copia(saida, c->usuario + 200, 20); break;
        case 44: copia(saida, c->usuario + 220, 20); break;
        case 45:
        case 46:
          // Code 45 takes the first 40-byte field, and code 46 takes the third and fourth together
          // (bytes 80-159). Each character goes through ECFIF_ajusta_carac.
          for (int i = 0; i < (codigo == 45 ? 40 : 80); ++i) {
            const uint8_t ch = codigo == 45 ? c->usuario[i] : c->usuario[80 + i];
            saida[i] = static_cast<char>(ECFIF_ajusta_carac(ch));
          }
          saida[codigo == 45 ? 40 : 80] = '\0';
          break;
        default: data_longa(saida, c->usuario + 267); break;
      }
      break;
    case 32:
    case 33:
    case 34:
    case 38:
    case 40:
    case 41:
    case 63:
      if ((r = versao()) != 0) return r;
      switch (codigo) {
        case 32: copia(saida, c->versao, 20); break;
        case 33: copia(saida, c->versao + 40, 20); break;
        case 40: copia(saida, c->versao + 107, 8); break;
        case 41: data_longa(saida, c->versao + 121); break;
        case 63: codigo_do_firmware(saida, c->versao); break;
        // Codes 34 and 38 both land here: the fourth 20-byte field.
        default: copia(saida, c->versao + 60, 20); break;
      }
      break;
    case 35: std::strcpy(saida, "1"); break;
    case 36: std::strcpy(saida, "EP"); break;
    case 37: std::strcpy(saida, ECFEPSON_modelo_ecf == 7 ? "9" : ECFEPSON_modelo_ecf == 8 ? "8" : "_"); break;
    case 39: std::strcpy(saida, " "); break;
    case 48:
    case 51:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
      if ((r = contadores()) != 0) return r;
      switch (codigo) {
        case 51: copia(saida, c->contadores, 6); break;
        case 53: copia(saida, c->contadores + 6, 6); break;
        case 54: copia(saida, c->contadores + 44, 4); break;
        case 56: copia(saida, c->contadores + 38, 6); break;
        case 57: copia(saida, c->contadores + 18, 6); break;
        case 58: copia(saida, c->contadores + 32, 6); break;
        case 59: copia(saida, c->contadores + 24, 4); break;
        // Codes 48 and 55 share the third 6-digit counter, at offset 12 of the 0x0907 layout.
        default: copia(saida, c->contadores + 12, 6); break;
      }
      break;
    case 49: {
      // Not cached: each call reads the record again.
      if ((r = le_registro(c->mfd, sizeof c->mfd, 0x090B, 0)) != 0) return r;
      char tam[11], usado[11];
      // Offsets 130 and 140 are the 14th and 15th 10-digit fields.
      copia(tam, c->mfd + 130, 10);
      copia(usado, c->mfd + 140, 10);
      log(LOG_ENTRADA, "MFD tamtotal[%s].", tam);
      log(LOG_ENTRADA, "MFD tamusado[%s].", usado);
      const uint64_t t = numero(c->mfd + 130, 10), u = numero(c->mfd + 140, 10);
      if (t <= u) {
        std::strcpy(saida, "0");
      } else {
        // The used share in hundredths of a percent. For example, 500 of 2000 gives 2500, shown as
        // "2500".
        std::snprintf(saida, 5, "%04u", static_cast<unsigned>(u * 10000 / t % 10000));
      }
      log(LOG_ENTRADA, "[%s]", saida);
      break;
    }
    case 52: {
      uint8_t dia[67];
      if ((r = le_registro(dia, sizeof dia, 0x080A, 0)) != 0) return r;
      // Offset 28 of the 0x080A layout is its fifth field, six digits.
      copia(saida, dia + 28, 6);
      break;
    }
    case 61: std::strcpy(saida, "15"); break;
    case 62: {
      static const char *const kCodigos[] = {"00", "04", "02", "03", "01", "05", "06", "09", "08", "07"};
      // Models outside 1-9 get "00".
      std::strcpy(saida, ECFEPSON_modelo_ecf >= 1 && ECFEPSON_modelo_ecf <= 9 ? kCodigos[ECFEPSON_modelo_ecf] : "00");
      break;
    }
    case 70: return venda_bruta_anterior(saida);
    default: return FALHA_NAO_SUPORTADO;
  }
  return 0;
}

// One classification of the document open in the printer; 0 with the state, or non-zero to try again.
int estado_uma_vez(uint8_t *estado) {
  int r = ECFEPSON_le_status();
  if (r != 0) return r;
  const uint8_t f = status_fiscal(1);
  switch (f & 0x0F) {
    // With no document open, the state is 2 when the high bit is set or the day is recorded as
    // open, else 1.
    case 0: *estado = ((f & 0x80) != 0 || bloco().dia_aberto == kDiaAberto) ? 2 : 1; return 0;
    case 1: {
      if ((r = ECFEPSON_exec_argum(0x0A0A, 0)) != 0) return r;
      // Offset 56 is the last 2-digit field of 0x0A0A after the 6 status bytes. A phase above 5
      // asks the caller to try again.
      const int fase = le_numero2(6 + 50);
      if (fase <= 2) *estado = 3;
      else if (fase <= 4) *estado = 6;
      else if (fase == 5) *estado = 8;
      else return -1;
      return 0;
    }
    case 2:
    case 3: *estado = 5; return 0;
    // Code 4 gives 10 only when the high bit is clear.
    case 4: *estado = (f & 0x80) == 0 ? 10 : 5; return 0;
    case 8: *estado = 4; return 0;
    case 9: *estado = 3; return 0;
    default: return -1;
  }
}

// For example, 47 gives 0x47. Only the last two decimal digits are kept.
uint8_t bcd2(int v) { return static_cast<uint8_t>(((v / 10 % 10) << 4) | (v % 10)); }

// For example, 1234 gives 0x12,0x34. Only the last four decimal digits are kept.
void bcd4(uint8_t *destino, long v) {
  destino[0] = bcd2(static_cast<int>(v / 100 % 100));
  destino[1] = bcd2(static_cast<int>(v % 100));
}

uint8_t digitos_bcd(const uint8_t *p) { return static_cast<uint8_t>(((p[0] & 0x0F) << 4) | (p[1] & 0x0F)); }

// Reads the user, day, counters and version records in order and stops at the first failure. The
// user record is read first, so g_numero_ecf is set even when a later read fails. The packed
// record is then built from fields of the other three.
int fabricacao(uint8_t *registro) {
  uint8_t *usuario = nullptr;
  if (ZALLOC_alocou(&usuario, 277) == 0) return FALHA_POUCOS_CAMPOS;
  int r = le_registro(usuario, 277, 0x0507, 0);
  uint8_t dono[2] = {};
  if (r == 0) {
    dono[0] = usuario[275];
    dono[1] = usuario[276];
    g_numero_ecf[0] = static_cast<uint8_t>(usuario[260] & 0x0F);
    g_numero_ecf[1] = digitos_bcd(usuario + 261);
  }
  ZALLOC_libera(&usuario);
  uint8_t dia[67], contadores[74], versao[129];
  if (r == 0) r = le_registro(dia, sizeof dia, 0x080A, 0);
  if (r == 0) r = le_registro(contadores, sizeof contadores, 0x0907, 0);
  if (r == 0) r = le_registro(versao, sizeof versao, 0x0402, 0);
  if (r != 0) return r;
  for (int i = 0; i < 4; ++i) registro[i] = digitos_bcd(versao + 12 + 2 * i);
  registro[4] = digitos_bcd(contadores + 14);
  registro[5] = digitos_bcd(contadores + 16);
  registro[6] = digitos_bcd(contadores + 8);
  registro[7] = digitos_bcd(contadores + 10);
  // Bytes 8-9 hold 20 minus the 2-digit field of the user record: "01" gives 19, stored as
  // 0x00,0x19.
  bcd4(registro + 8, 20 - static_cast<long>(numero(dono, 2)));
  registro[10] = 0x00;
  registro[11] = 0x20;
  registro[12] = digitos_bcd(dia + 48);
  registro[13] = digitos_bcd(dia + 50);
  // Bytes 16-17 hold the sum of the counter at 8-11 and the day field at 48-51, packed. Bytes
  // 14-15 repeat it.
  bcd4(registro + 16, static_cast<long>(numero(contadores + 8, 4) + numero(dia + 48, 4)));
  registro[14] = registro[16];
  registro[15] = registro[17];
  return 0;
}

}  // namespace

// Copies slice k, of s bytes, of the data after the 6 status bytes: slice 3 of 19 starts at 6 + 57
// = 63. A slice cut short is zero-padded. A slice starting past the answer returns -1, a negative
// value that callers tell apart from printer failures.
int le_registro(uint8_t *destino, int s, int codigo, int k) {
  const int r = ECFEPSON_exec_argum(codigo, 0);
  if (r != 0) return r;
  const int inicio = 6 + k * s;
  if (inicio >= tam_resposta()) return -1;
  const int n = tam_resposta() - inicio < s ? tam_resposta() - inicio : s;
  std::memcpy(destino, resposta() + inicio, static_cast<size_t>(n));
  std::memset(destino + n, 0, static_cast<size_t>(s - n));
  return 0;
}

int le_sensores(int selecao) {
  const int r = ECFEPSON_le_status();
  if (r != 0) return r;
  uint8_t s[ECFIF_TAM_SENSORES] = {};
  // Each selected bit fills one byte, and an unselected byte stays 0. Bit 0x02 is the drawer,
  // which the option inverts. Bit 0x10 is always 1.
  if ((selecao & 0x02) != 0) {
    bool gaveta = (status_impressora(0) & 0x10) != 0;
    if (opcoes().gaveta_fechada != 0) gaveta = !gaveta;
    s[0] = gaveta ? 0 : 1;
  }
  if ((selecao & 0x04) != 0) s[1] = sem_papel() ? 1 : 0;
  if ((selecao & 0x10) != 0) s[2] = 1;
  if ((selecao & 0x01) != 0) s[3] = (status_fiscal(0) & 0x10) != 0 ? 1 : 0;
  if ((selecao & 0x08) != 0) s[4] = (status_impressora(0) & 0x20) != 0 ? 1 : 0;
  std::memcpy(ECFIF_retornado, s, sizeof s);
  ECFIF_tam_retorno = sizeof s;
  return 0;
}

const uint8_t *numero_do_ecf() { return g_numero_ecf; }
void limpa_numero_do_ecf() { g_numero_ecf[0] = g_numero_ecf[1] = 0; }

}  // namespace epsonser

using namespace epsonser;

extern "C" {

int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  log(LOG_CAMPOS, "le_info_modo(%d,%d)...", codigo, modo);
  int r = 0;
  // Up to five tries, 5 seconds apart. The loop stops on success, on result 1 or on a code not
  // supported. modo is passed on each try, so a non-zero modo clears the cache every time.
  for (int tentativa = 1; tentativa <= 5; ++tentativa) {
    r = informacao(texto, codigo, modo);
    if (r == 0) {
      log(LOG_ENTRADA, "le_info_modo(%d,%d):[%s].", codigo, modo, texto != nullptr ? texto : "");
    } else {
      log(LOG_ENTRADA, "le_info_modo(%d,%d)=%d.", codigo, modo, r);
    }
    if (r == 0 || r == 1 || r == FALHA_NAO_SUPORTADO) break;
    espera_segundos(5);
  }
  return r;
}

int ECFIF_le_info(char *texto, int codigo) { return fpcomum::le_info(texto, codigo); }

int ECFIF_le_tributacao(int indice, void *entrada) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  // Indexes 18-23 are fixed entries and 0-17 come from the printer. Negative indexes pass this
  // check and are reported as empty entries.
  if (indice > 23 || entrada == nullptr) {
    log(LOG_FALHA, "%s r=%d.", prefixo, FALHA_INDICE);
    return FALHA_INDICE;
  }
  auto *e = static_cast<uint8_t *>(entrada);
  // The entry is 10 bytes: the type, the code at 1-3 and the rate "NN.NN" at 4-8. The zeroing
  // terminates both strings.
  std::memset(e, 0, 10);
  if (indice >= 18) {
    static const struct {
      uint8_t tipo;
      const char *codigo;
    } kFixos[] = {{4, "F"}, {5, "I"}, {6, "N"}, {24, "FS"}, {25, "IS"}, {26, "NS"}};
    e[0] = kFixos[indice - 18].tipo;
    std::memcpy(e + 1, kFixos[indice - 18].codigo, std::strlen(kFixos[indice - 18].codigo));
    std::memcpy(e + 4, "00.00", 5);
  } else {
    uint8_t a[19] = {};
    const int r = indice < 0 ? -1 : le_registro(a, sizeof a, 0x0542, indice);
    if (r > 0) {
      log(LOG_FALHA, "%s r=%d.", prefixo, r);
      return r;
    }
    if (r < 0 || a[0] == 0) {
      e[0] = 'c';
    } else {
      std::memcpy(e + 1, a, 2);
      const bool zero = std::memcmp(a + 2, "0000", 4) == 0;
      // Type 'c' marks an empty entry or a zero rate. A T code gives 0 and any other code 20. A
      // rate of "1800" is shown as "18.00".
      e[0] = zero ? 'c' : (a[0] == 'T' || a[0] == 't') ? 0 : 20;
      e[4] = a[2];
      e[5] = a[3];
      e[6] = '.';
      e[7] = a[4];
      e[8] = a[5];
    }
  }
  log(LOG_FALHA, "%s%d %s %s%%.", prefixo, e[0], reinterpret_cast<const char *>(e + 1),
      reinterpret_cast<const char *>(e + 4));
  return 0;
}

// The count of the list (extension 0 payment forms, 1 non-fiscal operations), then the entry of the index.
static int entrada_de_lista(int extensao, int indice, int codigo, const char *prefixo) {
  if (indice < 0 || indice > 19) {
    log(LOG_FALHA, "%s r=%d.", prefixo, FALHA_INDICE);
    return FALHA_INDICE;
  }
  int r = ECFEPSON_exec_argum(0x0901, extensao);
  // The count is the 2-digit field at the start of the data, so any index at or above it is
  // rejected without a second exchange.
  if (r == 0 && le_numero2(6) <= indice) r = FALHA_INDICE;
  if (r == 0) {
    // The printer numbers the entries from 1, so the index is sent plus one.
    r = comando(codigo, extensao, [indice] { return ECFEPSON_acrescenta_2digitos(indice + 1); });
  }
  if (r != 0) log(LOG_FALHA, "%s r=%d.", prefixo, r);
  return r;
}

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_fpg(%d):", indice);
  if (nome != nullptr) nome[0] = '\0';
  const int r = entrada_de_lista(0, indice, 0x050D, prefixo);
  // nome must hold 17 bytes: a 15-byte name, a blank and a terminator. A leading blank becomes
  // '.'.
  if (r == 0 && nome != nullptr) {
    std::memcpy(nome, resposta() + 6, 15);
    if (nome[0] == ' ') nome[0] = '.';
    nome[15] = ' ';
    nome[16] = '\0';
  }
  log(LOG_FALHA, "%s [%s]", prefixo, nome != nullptr && nome[0] != '\0' ? nome : "(null)");
  return r;
}

int ECFIF_le_cnf(int indice, void *registro) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_cnf(%d):", indice);
  const int r = entrada_de_lista(1, indice, 0x0902, prefixo);
  if (r == 0 && registro != nullptr) {
    auto *c = static_cast<char *>(registro);
    c[0] = 2;
    std::memcpy(c + 1, resposta() + 6, 15);
    c[16] = ' ';
    c[17] = '\0';
    log(LOG_FALHA, "%s [%s]", prefixo, c + 1);
  }
  return r;
}

int ECFEPSON_le_estado_do_ecf(uint8_t *estado) {
  log(LOG_ENTRADA, "Estad()...");
  uint8_t lido = 0;
  bool avisou = false;
  // Keeps trying until one classification succeeds and shows the notice while it waits. The result
  // is always 0.
  while (estado_uma_vez(&lido) != 0) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo estado ECF");
    avisou = true;
    espera_segundos(5);
  }
  if (avisou) ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  if (estado != nullptr) *estado = lido;
  log(LOG_FALHA, "Estad=%u.", static_cast<unsigned>(lido));
  return 0;
}

int ECFIF_le_estado_do_ecf(uint8_t *estado) { return ECFEPSON_le_estado_do_ecf(estado); }

int ECFIF_le_fabricacao(void) {
  log(LOG_ENTRADA, "le_fabricacao()...");
  // The mark is cleared first, so only a failure leaves this operation for ECFIF_repete to run
  // again.
  zera_repeticao();
  uint8_t registro[ECFIF_TAM_FABRICACAO] = {};
  const int r = fabricacao(registro);
  if (r == 0) {
    std::memcpy(ECFIF_retornado, registro, sizeof registro);
    ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
    const uint8_t *b = registro;
    log(LOG_ENTRADA,
        "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x CRO=%02x%02x CRZ=%02x%02x FAB=%02x%02x%02x%02x.",
        b[8], b[9], b[10], b[11], b[16], b[17], b[4], b[5], b[6], b[7], b[0], b[1], b[2], b[3]);
  } else {
    marca_repeticao(REP_LE_FABRICACAO);
  }
  log(LOG_ENTRADA, "le_fabricacao()=%d.", r);
  return r;
}

int ECFIF_le_sensores(void) {
  log(LOG_ENTRADA, "le_sensores()...");
  const int r = le_sensores(ECFIF_SENSORES_TODOS);
  if (r == 0) {
    fpcomum::dump(LOG_ENTRADA, "le_sensores()", ECFIF_retornado, ECFIF_tam_retorno);
  } else {
    log(LOG_ENTRADA, "le_sensores()=%d.", r);
  }
  return r;
}

int ECFIF_le_selec_sensores(int selecao) {
  log(LOG_ENTRADA, "le_selec_sensores(%d)...", selecao);
  const int r = le_sensores(selecao);
  if (r == 0) {
    fpcomum::dump(LOG_ENTRADA, "le_selec_sensores()", ECFIF_retornado, ECFIF_tam_retorno);
  } else {
    log(LOG_ENTRADA, "le_selec_sensores()=%d.", r);
  }
  return r;
}

int ECFIF_sensores_ok(void) { return fpcomum::so_registra(driver, "sensores_ok()"); }

int ECFIF_mf_dia_livre(void) {
  uint8_t dia[67];
  const int r = le_registro(dia, sizeof dia, 0x080A, 0);
  if (r != 0) {
    log(LOG_FALHA, "mf_dia_livre()=%d, tratado como OK.", r);
    return 0;
  }
  // A read failure above is treated as success. Otherwise a zero in digits 48-51 of the day record
  // means no free day.
  const int resultado = numero(dia + 48, 4) > 0 ? 0 : FALHA_SEM_DIA;
  log(LOG_ENTRADA, "mf_dia_livre()=%d.", resultado);
  return resultado;
}

}  // extern "C"
