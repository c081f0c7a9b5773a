// The printer's records: configuration, manufacturing data, clock, the data of the last Z reduction and the free
// day of the fiscal memory.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "daruma_internal.h"
#include "pvfpbase.h"
#include "recortes.h"

namespace daruma {

namespace {

using recortes::bcd;

// Digit pairs of a text as BCD bytes (missing digits count as 0).
void digitos_bcd(uint8_t *destino, const char *texto, int digitos) {
  // The work text starts as 32 '0' characters, so missing digits count as '0' and digitos must
  // stay within 32. "1234" at 6 digits gives the pairs "12", "34" and "00".
  char t[32];
  std::memset(t, '0', sizeof t);
  const size_t n = strnlen(texto, static_cast<size_t>(digitos));
  std::memcpy(t, texto, n);
  for (int i = 0; i < digitos / 2; ++i) destino[i] = bcd(t[2 * i], t[2 * i + 1]);
}

// An index read at its width (raw), 0 or its failure; the text empty on failure.
int le(int indice, int largura, char *texto) { return le_informacao(texto, largura + 1, indice, -1); }

// Layout of cfg: bytes 0-1 a 16-bit copy of bytes 2-3, 2-25 the version, 26 on the fabrication
// data, 44-45 the store, 46 the state, 47-49 the date, 50-52 the COO, 53 the maker and 74 the
// model.
int le_configuracao(uint8_t *cfg) {
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  ECFIF_versao_firmware = 0;
  int r = ECFIF_versao();
  if (r != 0) return r;
  // Copies the 24 bytes ECFIF_versao left in ECFIF_retornado; ECFIF_le_fabricacao does likewise
  // below.
  std::memcpy(cfg + 2, ECFIF_retornado, 24);
  r = ECFIF_le_fabricacao();
  if (r != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado, ECFIF_TAM_FABRICACAO);
  static const char *const kModelos[] = {"ECF-IF FS2100T", "ECF-IF FS600",   "ECF-IF FS600 USB", "ECF-IF FS700 L",
                                         "ECF-IF FS700 M", "ECF-IF FS700 H", "ECF-IF MACH 1",    "ECF-IF MACH 2",
                                         "ECF-IF MACH 3",  "ECF-IF FS800i"};
  const int32_t m = modelo();
  std::snprintf(reinterpret_cast<char *>(cfg + 53), 21, "%-20s", "Daruma");
  std::snprintf(reinterpret_cast<char *>(cfg + 74), 21, "%-20s", m >= 1 && m <= 10 ? kModelos[m - 1] : "Modelo desconhecido");
  // The reads of 107, 70 and 26 are optional: a failure leaves their bytes zero, and the function
  // still answers 0.
  if (conecta() == 0) {
    char texto[16];
    if (le(107, 3, texto) == 0) {
      // A short store text is padded with '0'. Its first digit is paired with '0' in byte 44.
      char loja[4] = "000";
      std::memcpy(loja, texto, strnlen(texto, 3));
      cfg[44] = static_cast<uint8_t>(bcd('0', loja[0]));
      cfg[45] = bcd(loja[1], loja[2]);
    }
    if (le(70, 8, texto) == 0) {
      char data[9] = "00000000";
      std::memcpy(data, texto, strnlen(texto, 8));
      cfg[47] = bcd(data[0], data[1]);
      cfg[48] = bcd(data[2], data[3]);
      // Characters 4 and 5 of the date are skipped; bytes 47 to 49 take pairs 0-1, 2-3 and 6-7.
      cfg[49] = bcd(data[6], data[7]);
    }
    if (le(26, 6, texto) == 0) digitos_bcd(cfg + 50, texto, 6);
  }
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  cfg[46] = estado;
  // Bytes 2 and 3 are combined high-first (0x01, 0x20 give 0x0120) and stored in native byte order
  // in bytes 0-1.
  const uint16_t valor = static_cast<uint16_t>((cfg[2] << 8) | cfg[3]);
  std::memcpy(cfg, &valor, 2);
  log(LOG_RESULTADO, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[2],
      reinterpret_cast<const char *>(cfg + 53), reinterpret_cast<const char *>(cfg + 74), cfg[44], cfg[45], cfg[47],
      cfg[48], cfg[49], cfg[50], cfg[51], cfg[52], static_cast<unsigned>(cfg[46]));
  return 0;
}

int le_fabricacao(uint8_t *f) {
  int r = conecta();
  if (r != 0) return r;
  char texto[32];
  r = le(78, 21, texto);
  // Only link failures abort. Another failed read leaves those bytes of f as they were.
  if (falha_de_ligacao(r)) return r;
  // Eight digits from character 12 of information 78 go into f[0] to f[3].
  if (r == 0 && std::strlen(texto) >= 12) digitos_bcd(f, texto + 12, 8);
  r = le(94, 2, texto);
  if (falha_de_ligacao(r)) return r;
  if (r == 0) {
    const uint64_t n = numero(texto);
    char quatro[8];
    // A value below 10 becomes 10 - n ("03" gives "0007"); 10 or more gives "0000".
    std::snprintf(quatro, sizeof quatro, "%04u", static_cast<unsigned>(n < 10 ? 10 - n : 0));
    digitos_bcd(f + 8, quatro, 4);
  }
  f[10] = 0x00;
  f[11] = 0x10;
  f[16] = 0x20;
  f[17] = 0x29;
  // Information 20 is the one read whose any failure aborts.
  r = le(20, 11, texto);
  if (r != 0) return r;
  char c[12] = "00000000000";
  std::memcpy(c, texto, strnlen(texto, 11));
  // Eleven digits: the first is paired with '0', and the rest go in pairs into bytes 5-7 and
  // 12-13.
  f[4] = bcd('0', c[0]);
  f[5] = bcd(c[1], c[2]);
  f[6] = bcd(c[3], c[4]);
  f[7] = bcd(c[5], c[6]);
  f[12] = bcd(c[7], c[8]);
  f[13] = bcd(c[9], c[10]);
  log(LOG_LIGACAO,
      "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x RZR=%02x%02x CRO=%02x%02x CRZ=%02x%02x "
      "FAB=%02x%02x%02x%02x.",
      f[10], f[11], f[16], f[17], f[12], f[13], f[8], f[9], f[4], f[5], f[6], f[7], f[0], f[1], f[2], f[3]);
  return 0;
}

void registra_campo_rz(int campo, const char *texto) { log(LOG_LIGACAO, "le_rz(%d)z:[%s].", campo, texto); }

int le_rz(BIN8 *registro) {
  uint64_t slots[ECFIF_RZ_SLOTS];
  std::memset(slots, 0, sizeof slots);
  int r = conecta();
  if (r == 0) {
    char coo[16];
    // An unreadable COO of the day counts as "0".
    if (le_coo_inicial(coo) != 0) std::strcpy(coo, "0");
    slots[ECFIF_RZ_COO_INICIAL] = numero(coo);
    registra_campo_rz(ECFIF_RZ_COO_INICIAL, coo);
    std::unique_ptr<char[]> resposta(new (std::nothrow) char[recortes::kTamUltimaRz]);
    if (!resposta) {
      r = FALHA_SEM_MEMORIA;
    } else {
      r = le_informacao(resposta.get(), recortes::kTamUltimaRz, 140, -1);
      if (r == 0) recortes::campos_da_rz(resposta.get(), opcoes().filtra_caracter == 1, slots, &registra_campo_rz);
    }
  }
  // The day is marked closed and the record filled only when everything succeeded.
  if (r == 0) {
    marca_dia_fechado();
    std::memcpy(registro, slots, sizeof slots);
  }
  // Runs on every outcome, failure included.
  grava_coo_inicial(2);
  return r;
}

}  // namespace

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_le_configuracao(uint8_t *cfg) {
  if (cfg == nullptr) return ECFIF_ERRO_ARGUMENTO;
  return fpcomum::executa_retentando(driver, 3, [cfg] {
    const int r = le_configuracao(cfg);
    log(LOG_RESULTADO, "le_configuracao()=%d.", r);
    return r;
  });
}

int ECFIF_le_fabricacao(void) { return fpcomum::le_fabricacao(driver, &le_fabricacao); }

int ECFIF_le_relogio(void) {
  log(LOG_ENTRADA, "le_relogio()...");
  // The replay code is cleared first. A failure sets REP_LE_RELOGIO so that ECFIF_repete can read
  // the clock again.
  zera_repeticao();
  int r = conecta();
  char data[16] = "", verao[4] = "";
  if (r == 0) r = le_informacao(data, 15, 66, -1);
  if (r == 0) r = le_informacao(verao, 2, 108, -1);
  if (r != 0) {
    log(LOG_RESULTADO, "le_relogio()=%d.", r);
    marca_repeticao(REP_LE_RELOGIO);
    return r;
  }
  uint8_t relogio[8];
  digitos_bcd(relogio, data, 14);   // day, month, century, year, hour, minute, second
  // Byte 7 is 1 only when information 108 starts with '1'.
  relogio[7] = verao[0] == '1' ? 1 : 0;
  std::memcpy(ECFIF_retornado, relogio, sizeof relogio);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof relogio);
  log(LOG_RESULTADO, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", relogio[0], relogio[1], relogio[2],
      relogio[3], relogio[4], relogio[5], relogio[6], static_cast<unsigned>(relogio[7]));
  return 0;
}

int ECFIF_le_rz(BIN8 *registro, int) {
  if (registro == nullptr) return ECFIF_ERRO_ARGUMENTO;
  log(LOG_ENTRADA, "le_rz()...");
  const int r = le_rz(registro);
  log(LOG_RESULTADO, "le_rz()=%d.", r);
  return r;
}

int ECFIF_mf_dia_livre(void) {
  int r = conecta();
  char texto[16];
  if (r == 0) r = le_informacao(texto, 11, 25, -1);
  // A failed read is reported as 0.
  if (r != 0) {
    log(LOG_RESULTADO, "mf_dia_livre()=%d, tratado como OK.", r);
    return 0;
  }
  // Answers 5 only when information 25 reads as the number 0.
  return numero(texto) != 0 ? 0 : 5;
}

}  // extern "C"
