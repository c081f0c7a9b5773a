// The Sweda driver's identification of the printer: the firmware family, the configuration record and the
// version record, the family gates every other source asks, the clock and summer time, opening and checking the
// printer, and the capability answers that follow the family and model.
#include <cstdio>
#include <cstring>

#include "pvfpbase.h"
#include "swedaser_internal.h"

extern "C" {
int32_t ECFSW_versao_real = 0;
}

namespace swedaser {

namespace {

// Bytes 2 and 3 hold the first two bytes of ECFIF_versao's answer, the family's high and low
// bytes, so they are nonzero after any successful reading. The fallback record written on failure
// leaves them zero, so the next gate tries the reading again.
int lido_cfg() { return ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0; }
// While the record is being read the gates answer from the family just detected.
bool g_lendo = false;
// le_configuracao stores the family low byte first (byte 0) and high byte second (byte 1).
int familia() { return ECFIF_cfg[0] | ECFIF_cfg[1] << 8; }
// Positions of the last answer.
char em(int posicao) { return posicao < ECFIF_tam_retorno ? ECFIF_retornado[posicao] : '\0'; }
// Packs the two ASCII digits at posicao and posicao + 1 into one byte, so "59" gives 0x59. A
// position past the answer reads as '\0' and adds a zero nibble.
uint8_t bcd(int posicao) { return static_cast<uint8_t>((em(posicao) & 15) << 4 | (em(posicao + 1) & 15)); }

// Digits give 0 to 9 and letters of either case give 10 to 35, so '7' gives 7 and 'A' or 'a' gives
// 10. Any other character counts as 0.
int valor_menor(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 0;
}

// The model letter as the configuration keeps it (byte 74).
char letra() { return static_cast<char>(ECFIF_cfg[74]); }

}  // namespace

bool eh_0_2() { return ECFSW_eh_versao_0_2() != 0; }
bool eh_0_3() { return ECFSW_eh_versao_0_3() != 0; }
bool eh_antiga() { return eh_0_2() || eh_0_3(); }
bool eh_1_15() { return ECFSW_eh_versao_1_15() != 0; }
bool a_partir_de(int f) { return ECFSW_versao_a_partir_de(f) != 0; }
// byte 74 holds a blank when the printer gave no letter, so that case is false.
bool modelo_i_a_l() { return letra() >= 'I' && letra() <= 'L'; }

}  // namespace swedaser

using namespace swedaser;

extern "C" {

// Finds the family once, through command 27: a blank at position 17 of the "1" answer means 0.2.
// Otherwise the "G" answer's type byte decides: '1' means 0.3, and 'G' means the major digit at 26
// and the minor at 28 decide. Unknown versions return 39 without setting the family. For example,
// "1.7" reads the model letter again, and 'H' there gives 1.15.
int ECFIF_apenas_versao(void) {
  // A detected family is kept; le_configuracao zeroes it to force the printer to be asked again.
  if (ECFIF_versao_firmware != 0) return 0;
  int r = ECFSW_exec_argum(27, "1");
  if (r != 0) return r;
  int f = 0;
  char maior = '0';
  if (em(17) == ' ') {
    ECFSW_versao_real = ECFSW_FAMILIA_0_2;
    f = ECFSW_FAMILIA_0_2;
  } else {
    if ((r = ECFSW_exec_argum(27, "G")) != 0) return r;
    const char tipo = em(5);
    if (tipo == '1') {
      f = ECFSW_versao_real = ECFSW_FAMILIA_0_3;
    } else if (tipo == 'G') {
      maior = em(26);
      const char menor = em(28);
      // Stored before the checks below, so a rejected version still leaves its value here: "2.A"
      // gives (2 & 15) << 8 | 10 = 0x20A.
      ECFSW_versao_real = (maior & 15) << 8 | valor_menor(menor);
      if (maior != '1' && maior != '2') {
        LOGA(LOG_RESULTADO, "Vers%c.%c desconhecida.", maior, menor);
        return 39;
      }
      // These minors share one version number across several families, so the model letter
      // decides. Command 27 "1" is sent again because the "G" answer replaced the earlier one in
      // the buffer.
      if (menor == '0' || menor == '2' || menor == '7') {
        if ((r = ECFSW_exec_argum(27, "1")) != 0) return r;
        const char l = em(123);
        f = l == 'F' ? ECFSW_FAMILIA_1_14 : (l >= 'G' && l <= 'L') ? ECFSW_FAMILIA_1_15 : ECFSW_FAMILIA_1_0;
      } else if (menor == '1') {
        f = ECFSW_FAMILIA_1_10;
      } else if (menor == '5' || menor == '6' || menor == 'A') {
        LOGA(LOG_RESULTADO, "Vers%c.%c do firmware fiscal.", maior, menor);
        f = ECFSW_FAMILIA_1_A;
      } else {
        LOGA(LOG_RESULTADO, "Vers%c.%c desconhecida.", maior, menor);
        return 39;
      }
    } else {
      LOGA(LOG_RESULTADO, "Versao nao pode ser verificada (tipo=0x%02X).", static_cast<unsigned char>(tipo));
      return 39;
    }
  }
  // The major is logged as 0 for the 0.x families, and the minor shown is the family constant's
  // low byte.
  LOGA(LOG_RESULTADO, "Tratando v%x.%x.", f == ECFSW_FAMILIA_0_2 || f == ECFSW_FAMILIA_0_3 ? 0 : maior & 15, f & 0xFF);
  ECFIF_versao_firmware = f;
  return 0;
}

// Builds a 24-byte answer in ECFIF_retornado in place of the printer's own: the family big-endian
// in bytes 0 and 1, then fixed values and values that follow the family and model. Byte 19 is 40
// for 0.x, 20 for 1.10 and 1.14, 65 for 1.15 and 15 otherwise. With the cheque flag the model is
// not queried, so bytes 3, 10 and 22 stay 0.
int ECFIF_versao(void) {
  int r = ECFIF_apenas_versao();
  if (r != 0) return r;
  uint8_t v[24] = {};
  v[0] = static_cast<uint8_t>(ECFIF_versao_firmware >> 8);
  v[1] = static_cast<uint8_t>(ECFIF_versao_firmware);
  v[2] = 'G';
  v[4] = 4;
  v[5] = 1;
  v[6] = '-';
  v[7] = 2;
  v[13] = 5;
  v[14] = 2;
  const bool antiga = ECFIF_versao_firmware == ECFSW_FAMILIA_0_2 || ECFIF_versao_firmware == ECFSW_FAMILIA_0_3;
  v[15] = antiga ? 30 : 50;
  v[17] = 3;
  int b19 = 15;
  if (antiga) b19 = 40;
  if (ECFIF_versao_firmware == ECFSW_FAMILIA_1_10 || ECFIF_versao_firmware == ECFSW_FAMILIA_1_14) b19 = 20;
  if (ECFIF_versao_firmware == ECFSW_FAMILIA_1_15) b19 = 65;
  v[18] = 1;
  v[19] = static_cast<uint8_t>(b19);
  v[20] = 10;
  v[21] = 5;
  if ((ECFSW_flags & ECFSW_FLAG_ASSUME_CHEQUE) != 0) {
    LOGA(LOG_RESULTADO, "Assumindo cheque.");
    v[8] = 3;
    v[16] = 10;
  } else {
    if ((r = ECFSW_exec_argum(27, "1")) != 0) return r;
    const char l = em(123);
    struct Modelo {
      const char *letras;
      uint8_t b3, b8, b10, b16, b22;
    };
    // Each row lists the model letters it covers; the last row holding the letter wins, and a
    // letter in no row keeps the default below.
    static constexpr Modelo kModelos[] = {
        {"CEF", 40, 3, 0, 10, 0}, {"G", 40, 3, 1, 20, 1}, {"HIJ", 48, 0, 1, 20, 0}, {"KL", 48, 3, 1, 20, 1}};
    Modelo m = {"", 40, 2, 0, 10, 0};
    for (const Modelo &k : kModelos) {
      // The '\0' check is needed because strchr matches the terminator, so a missing letter would
      // otherwise match every row.
      if (l != '\0' && std::strchr(k.letras, l) != nullptr) m = k;
    }
    v[3] = m.b3;
    v[8] = m.b8;
    v[10] = m.b10;
    v[16] = m.b16;
    v[22] = m.b22;
  }
  std::memcpy(ECFIF_retornado, v, sizeof v);
  ECFIF_tam_retorno = 24;
  return 0;
}

}  // extern "C"

namespace {

// Fills the configuration record: family bytes 0 to 1, ECFIF_versao's answer in 2 to 25, the
// manufacturing answer in 26 to 43, counters packed from command 27's "1" answer in 44 to 52, and
// the printer state in 46. It also fills the maker in 53 to 73 and the model letter in 74 to 94,
// each blank-padded to 20 characters.
int le_configuracao(uint8_t *cfg) {
  LOGA(LOG_DETALHE, "le_configuracao()...");
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  // Both cleared so that ECFIF_apenas_versao asks the printer instead of keeping an earlier
  // family.
  ECFIF_versao_firmware = 0;
  ECFSW_versao_real = 0;
  int r = ECFIF_versao();
  if (r != 0) return r;
  std::memcpy(cfg + 2, ECFIF_retornado, ECFIF_tam_retorno < 24 ? static_cast<size_t>(ECFIF_tam_retorno) : 24);
  cfg[0] = static_cast<uint8_t>(ECFIF_versao_firmware);
  cfg[1] = static_cast<uint8_t>(ECFIF_versao_firmware >> 8);
  if ((r = ECFIF_le_fabricacao()) != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado, ECFIF_tam_retorno < 18 ? static_cast<size_t>(ECFIF_tam_retorno) : 18);
  // Sent again because le_fabricacao replaced the answer that the positions below read.
  if ((r = ECFSW_exec_argum(27, "1")) != 0) return r;
  cfg[44] = static_cast<uint8_t>(em(2) & 15);
  cfg[45] = bcd(3);
  cfg[47] = bcd(6);
  cfg[48] = bcd(8);
  cfg[49] = bcd(10);
  cfg[50] = 0;
  cfg[51] = bcd(12);
  cfg[52] = bcd(14);
  char modelo[21];
  // The letter followed by 19 blanks and a terminator, so 21 bytes are copied and byte 94 is '\0'.
  // A missing letter becomes a blank.
  std::snprintf(modelo, sizeof modelo, "%-20c", em(123) != '\0' ? em(123) : ' ');
  std::memcpy(cfg + 74, modelo, 21);
  if ((r = ECFSW_le_estado_do_ecf(cfg + 46)) != 0) return r;
  const bool antiga = ECFIF_versao_firmware == ECFSW_FAMILIA_0_2 || ECFIF_versao_firmware == ECFSW_FAMILIA_0_3;
  char fabricante[21] = "SWEDA";
  if (!antiga) {
    if ((r = ECFSW_exec_argum(27, "3")) != 0) return r;
    // The first five characters from position 6 of the "3" answer; an answer of 6 characters or
    // fewer leaves the maker empty.
    std::snprintf(fabricante, sizeof fabricante, "%.5s", ECFIF_tam_retorno > 6 ? ECFIF_retornado + 6 : "");
  }
  std::snprintf(reinterpret_cast<char *>(cfg + 53), 21, "%-20s", fabricante);
  const char *flags = "NSSN";
  if (ECFIF_versao_firmware == ECFSW_FAMILIA_0_2) flags = "NS";
  if (ECFIF_versao_firmware == ECFSW_FAMILIA_0_3) flags = "NSS";
  if (ECFIF_versao_firmware == ECFSW_FAMILIA_1_14) flags = "NSSNS";
  // The flag string is longer for newer families: two for 0.2, three for 0.3, five for 1.14 and
  // four otherwise. Its result is not checked, so a refusal does not fail the reading.
  ECFSW_exec_argum(50, flags);
  LOGA(LOG_DETALHE, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[2],
       reinterpret_cast<const char *>(cfg + 53), reinterpret_cast<const char *>(cfg + 74), cfg[44], cfg[45], cfg[47],
       cfg[48], cfg[49], cfg[50], cfg[51], cfg[52], cfg[46]);
  return 0;
}

}  // namespace

extern "C" {

// While g_lendo is set, the family gates answer from ECFIF_versao_firmware instead of calling
// pega_configuracao again from inside the reading. The earlier value is restored so nested
// readings keep it.
int ECFIF_le_configuracao(uint8_t *cfg) {
  const bool antes = g_lendo;
  g_lendo = true;
  const int r = le_configuracao(cfg);
  g_lendo = antes;
  return r;
}

// Reads the record only when it is not already read and no reading is under way. On failure the
// record is zeroed apart from bytes 5 to 8, which stay unread by lido_cfg, so a later call
// retries.
int ECFIF_pega_configuracao(void) {
  if (lido_cfg() || g_lendo) return 0;
  LOGA(LOG_DETALHE, "pega_configuracao()...");
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  if (r != 0) {
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    ECFIF_cfg[5] = 40;
    ECFIF_cfg[6] = 6;
    ECFIF_cfg[7] = 1;
    ECFIF_cfg[8] = 45;
  } else {
    ECFSWAUX_garante_coo_inicial();
  }
  LOGA(LOG_DETALHE, "pega_configuracao()=%d", r);
  return r;
}

// Families compare by their constants' numeric order; a record that cannot be read answers false.
int ECFSW_versao_a_partir_de(int f) {
  if (g_lendo) return ECFIF_versao_firmware >= f;
  ECFIF_pega_configuracao();
  return lido_cfg() && familia() >= f;
}

// Unlike the other gates, an unreadable record answers true here, so the driver behaves as 1.0.
int ECFSW_versao_1_0(void) {
  if (g_lendo) return ECFIF_versao_firmware < ECFSW_FAMILIA_1_10;
  ECFIF_pega_configuracao();
  return !lido_cfg() || familia() < ECFSW_FAMILIA_1_10;
}

}  // extern "C"

namespace {

int eh_familia(int f) {
  if (g_lendo) return ECFIF_versao_firmware == f;
  ECFIF_pega_configuracao();
  return lido_cfg() && familia() == f;
}

}  // namespace

extern "C" {

int ECFSW_eh_versao_0_2(void) { return eh_familia(ECFSW_FAMILIA_0_2); }
int ECFSW_eh_versao_0_3(void) { return eh_familia(ECFSW_FAMILIA_0_3); }
int ECFSW_eh_versao_1_A(void) { return eh_familia(ECFSW_FAMILIA_1_A); }
int ECFSW_eh_versao_1_10(void) { return eh_familia(ECFSW_FAMILIA_1_10); }
int ECFSW_eh_versao_1_14(void) { return eh_familia(ECFSW_FAMILIA_1_14); }
int ECFSW_eh_versao_1_15(void) { return eh_familia(ECFSW_FAMILIA_1_15); }

int ECFIF_modo_multiplicacao(void) {
  int m = -1;
  if (SWLOCAL_forca_multiplicacao >= 1 && SWLOCAL_forca_multiplicacao <= 3) {
    m = SWLOCAL_forca_multiplicacao - 1;
  } else if (eh_1_15()) {
    m = modelo_i_a_l() ? 2 : 0;
  }
  LOGA(LOG_RESULTADO, "Multipl=%d(forc=%d)", m, SWLOCAL_forca_multiplicacao);
  return m;
}

int ECFIF_maximo_de_itens(void) {
  int n = 0;
  if (eh_1_15()) n = modelo_i_a_l() ? 999 : 500;
  LOGA(LOG_DETALHE, "maximo_de_itens()=%d.", n);
  return n;
}

// Command 28's fields sit 3 positions earlier on the 0.x families, so the day is read at 42 there
// and at 45 elsewhere. Byte 2 is a fixed 0x20 that the log prints before byte 3 as the year's
// leading digits. The third time field is always 0, and byte 7 is 1 when the printer shows 'S' at
// position 55 - d.
int ECFIF_le_relogio(void) {
  // Cleared on entry and set to 8 only when command 28 fails.
  ECFSWAUX_o_que_repetir = 0;
  LOGA(LOG_DETALHE, "le_relogio()...");
  // The family first: its gate may ask the printer.
  const int d = eh_antiga() ? 3 : 0;
  const int r = ECFSW_exec(28);
  if (r != 0) {
    ECFSWAUX_o_que_repetir = 8;
    return r;
  }
  uint8_t v[8];
  v[0] = bcd(45 - d);
  v[1] = bcd(47 - d);
  v[2] = 0x20;
  v[3] = bcd(49 - d);
  v[4] = bcd(51 - d);
  v[5] = bcd(53 - d);
  v[6] = 0;
  v[7] = em(55 - d) == 'S' ? 1 : 0;
  std::memcpy(ECFIF_retornado, v, sizeof v);
  ECFIF_tam_retorno = 8;
  LOGA(LOG_DETALHE, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", v[0], v[1], v[2], v[3], v[4], v[5], v[6],
       v[7]);
  return 0;
}

int ECFIF_entra_verao(void) {
  LOGA(LOG_DETALHE, "entra_verao()");
  return ECFSW_exec_argum(36, "S");
}

int ECFIF_sai_verao(void) {
  LOGA(LOG_DETALHE, "sai_verao()");
  return ECFSW_exec_argum(36, "N");
}

int ECFIF_id_aplicacao(const char *texto) {
  LOGA(LOG_DETALHE, "id_aplicacao(%s). ", fpcomum::ou_null(texto));
  if (!eh_1_15() || !modelo_i_a_l()) return 15;
  if (texto == nullptr) return 2;
  char argumento[115];
  std::snprintf(argumento, sizeof argumento, "%-114.114s", texto);
  return ECFSW_exec_argum(57, argumento);
}

// The gates are asked before command 28 because they may send commands of their own that would
// replace its answer. A 0.2 printer never yields 18; the others yield 18 on 'S' at position 123
// (0.3) or 121.
int ECFSWAUX_pode_abrir(void) {
  ECFSWAUX_garante_coo_inicial();
  const bool sem_letra = eh_0_2();
  const int p = eh_0_3() ? 123 : 121;
  const int r = ECFSW_exec(28);
  if (r != 0) return r;
  return !sem_letra && em(p) == 'S' ? 18 : 0;
}

int ECFIF_abre(void) {
  LOGA(LOG_DETALHE, "abre()");
  int r = ECFSWAUX_pode_abrir();
  if (r != 0) return r;
  ECFSW_le_arquivo_CFG(nullptr);
  // When the start-of-day X reading is configured, its result becomes abre's result.
  if (ECFIF_inicio_dia_com_lx != 0) r = ECFIF_leitura_x();
  return r;
}

int ECFIF_abre_com_relat(void) {
  ECFSWAUX_o_que_repetir = 0;
  LOGA(LOG_DETALHE, "abre_com_relat()");
  const int r = ECFIF_abre();
  if (r != 0) {
    ECFSWAUX_o_que_repetir = 1;
    return r;
  }
  // A failing report is logged only; the call still returns 0.
  const int relatorio = ECFIF_abre_relatorio();
  if (relatorio != 0) LOGA(LOG_RESULTADO, "abre_com_relat()=%d, tratado como OK.", relatorio);
  return 0;
}

// Command 23 with '5' at position 4 gives 11. Otherwise command 28 with 'F' at 16 (0.x families)
// or 19 gives 16.
int ECFIF_verifica(void) {
  LOGA(LOG_DETALHE, "verifica()");
  const int p = eh_antiga() ? 16 : 19;
  int r = ECFSW_exec(23);
  if (r != 0) return r;
  if (em(4) == '5') return 11;
  if ((r = ECFSW_exec(28)) != 0) return r;
  return em(p) == 'F' ? 16 : 0;
}

}  // extern "C"
