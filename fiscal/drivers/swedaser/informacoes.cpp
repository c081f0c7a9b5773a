// The Sweda driver's reads of the printer's tables and state: payment forms, owners, the document state, the
// manufacturing record, and the two answer-field decoders.
#include <cstring>

#include "swedaser_internal.h"

namespace swedaser {

namespace {

// Positions outside the last answer read as '\0', so the decoders below never read past the
// received length.
char em(int posicao) { return posicao >= 0 && posicao < ECFIF_tam_retorno ? ECFIF_retornado[posicao] : '\0'; }

// n characters of the last answer from posicao (blanks where it ends).
void copia(char *saida, int posicao, int n) {
  for (int i = 0; i < n; ++i) {
    const char c = em(posicao + i);
    // An end of answer and an embedded '\0' both become blanks, so saida always gets n characters
    // and no terminator.
    saida[i] = c != '\0' ? c : ' ';
  }
}

// Any other character counts as 0.
int valor_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// A hexadecimal digit's value as the fabrication number packs it: c - "0", less 7 more above "9".
int valor_digito(char c) { return c > '9' ? c - '0' - 7 : c - '0'; }

bool eh_hexa(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

}  // namespace swedaser

using namespace swedaser;

extern "C" {

// Uses the low nibble of each character, so "42" gives 4*16 + 2 = 0x42.
int ECFSW_le_bcd2(int posicao) { return (em(posicao) & 15) * 16 + (em(posicao + 1) & 15); }

// For example "1F" gives 1*16 + 15 = 31. Non-hex characters count as 0.
int ECFSW_le_hexa2(int posicao) { return valor_hexa(em(posicao)) * 16 + valor_hexa(em(posicao + 1)); }

int ECFIF_le_forma_de_pagamento(int n, char *nome) {
  // The range is checked before the version is read. When the version is still 0, the family is
  // asked through eh_1_15.
  const bool f115 = ECFIF_versao_firmware == ECFSW_FAMILIA_1_15 || (ECFIF_versao_firmware == 0 && eh_1_15());
  if (n < 0 || n > (f115 ? 19 : 9)) return 19;
  int r = ECFIF_apenas_versao();
  if (r != 0) return r;
  const int v = ECFIF_versao_firmware;
  // Forms 0–2 come from table "5", 3–9 from "6", 10–14 from "Q" and 15–19 from "R".
  const char *seletor = n <= 2 ? "5" : n <= 9 ? "6" : n <= 14 ? "Q" : "R";
  int posicao;
  if (v == ECFSW_FAMILIA_1_15) {
    // Each table holds five 16-character slots on 1.15. For example, n = 12 gives 7 + 16*2 = 39,
    // and n = 1 gives 35 + 16 = 51.
    posicao = n <= 2 ? 35 + 16 * n : n <= 9 ? 7 + 16 * (n - 3) : 7 + 16 * ((n - 10) % 5);
  } else if (n >= 10) {
    return 19;
  } else if (v == ECFSW_FAMILIA_0_2 || v == ECFSW_FAMILIA_0_3) {
    posicao = n <= 2 ? 70 + 15 * n : 6 + 15 * (n - 3);
  } else if (v == ECFSW_FAMILIA_1_0 || v == ECFSW_FAMILIA_1_A) {
    posicao = n <= 2 ? 34 + 15 * n : 6 + 15 * (n - 3);
  } else {
    posicao = n <= 2 ? 35 + 16 * n : 7 + 16 * (n - 3);
  }
  if ((r = ECFSW_exec_argum(29, seletor)) != 0) return r;
  // Only the first character of the name is replaced, and only when it is one of the listed
  // punctuation marks.
  if (posicao < ECFIF_tam_retorno && std::strchr("'(),-.:;=?", ECFIF_retornado[posicao]) != nullptr &&
      ECFIF_retornado[posicao] != '\0') {
    ECFIF_retornado[posicao] = '_';
  }
  int usados = 0, copiados = 0;
  while (usados < 15 && (em(posicao + usados) < 33 || em(posicao + usados) > 122)) ++usados;
  while (usados < 15 && copiados < 16) {
    const char c = em(posicao + usados++);
    if (c == '\0') break;
    nome[copiados++] = c;
  }
  while (copiados < 16) nome[copiados++] = ' ';
  nome[16] = '\0';
  return 0;
}

// Fills 69 characters with no terminator. n must be 0..4, otherwise 19 is returned.
int ECFSW_le_proprietario(int n, char *registro) {
  if (n < 0 || n > 4) return 19;
  if (!eh_antiga()) {
    static const char *const kSeletores[] = {"H", "I", "J", "K", "L"};
    const int r = ECFSW_exec_argum(29, kSeletores[n]);
    if (r != 0) return r;
    copia(registro, 7, 69);
    return 0;
  }
  // The old tables hold two owners each, at offsets 6 and 59, except "C". Their fields are
  // rearranged into the 69-character layout, with 16 zeros at offset 43 where the old tables have
  // nothing.
  static const char *const kSeletores[] = {"A", "A", "B", "B", "C"};
  static const int kInicio[] = {6, 59, 6, 59, 6};
  const int r = ECFSW_exec_argum(29, kSeletores[n]);
  if (r != 0) return r;
  const int p = kInicio[n];
  copia(registro, p, 22);
  copia(registro + 22, p + 22, 21);
  std::memset(registro + 43, '0', 16);
  copia(registro + 59, p + 43, 6);
  copia(registro + 65, p + 49, 4);
  return 0;
}

int ECFSW_le_estado_do_ecf(uint8_t *estado) {
  LOGA(LOG_DETALHE, "Estad()...");
  // The family first: its gates may ask the printer.
  const bool f02 = eh_0_2(), f03 = eh_0_3(), antiga = f02 || f03, v10 = ECFSW_versao_1_0() != 0;
  // Retries the status query every 5 s, showing a message, for as long as it fails.
  while (ECFSW_exec(28) != 0) {
    ECFIF_avisa_txt_motivo(3, "Lendo estado ECF");
    ECFSW_dorme(5);
  }
  ECFIF_avisa_txt_motivo(0, nullptr);
  const int p = antiga ? 5 : 8;
  char texto[9];
  // The 8-character state text follows the mark at p.
  copia(texto, p + 1, 8);
  texto[8] = '\0';
  uint8_t e = 0;
  bool decidido = false;
  // Newer families answer 5 when there is an 'S' at 123. The exception is a 'C' mark at 8 on a
  // printer other than 1.0.
  if (!antiga && em(123) == 'S' && (em(8) != 'C' || v10)) {
    e = 5;
    decidido = true;
  }
  const char letra = f02 ? 'N' : em(f03 ? 123 : 121);
  int d;
  // The letter is checked even when the state is already decided: anything but N, F or S fails
  // with 38.
  if (letra == 'N' || letra == 'F') {
    d = 1;
  } else if (letra == 'S') {
    d = 0;
  } else {
    return 38;
  }
  if (!decidido) {
    if (em(p) == 'C' || std::strcmp(texto, "        ") == 0) {
      // A 'C' mark or a blank text gives 2 when the letter is N or F, and 1 when it is S.
      e = d == 1 ? 2 : 1;
    } else if (std::strcmp(texto, "CANCELOU") == 0) {
      e = 2;
    } else if (std::strcmp(texto, "N.FISCAL") == 0) {
      // On the old families, a document the driver recorded as open (SWLOCAL_d.documento) turns
      // "N.FISCAL" into 5.
      e = antiga && SWLOCAL_d.documento != 0 ? 5 : 4;
    } else if (std::strcmp(texto, "REDUCAO ") == 0) {
      e = 12;
    } else if (std::strcmp(texto, "LEIT. X ") == 0 || std::strcmp(texto, "LEIT. MF") == 0) {
      e = d == 1 ? 9 : 11;
    } else if (std::strcmp(texto, " VENDAS ") == 0) {
      e = 3;
    } else {
      e = 13;
    }
  }
  *estado = e;
  LOGA(LOG_RESULTADO, "Estad=%u.", e);
  return 0;
}

int ECFIF_le_fabricacao(void) {
  LOGA(LOG_DETALHE, "le_fabricacao()...");
  ECFSWAUX_o_que_repetir = 0;
  uint8_t f[ECFIF_TAM_FABRICACAO] = {};
  int r = ECFIF_apenas_versao();
  const bool f02 = ECFIF_versao_firmware == ECFSW_FAMILIA_0_2, f03 = ECFIF_versao_firmware == ECFSW_FAMILIA_0_3;
  int donos = 0;
  char registro[69];
  while (r == 0 && donos < 5 && ECFSW_le_proprietario(donos, registro) == 0 && registro[59] != ' ') ++donos;
  const int livres = 5 - donos;
  if (r == 0) r = ECFSW_exec_argum(27, "1");
  if (r == 0) {
    // Two BCD pairs from offset 39 of answer 27 "1", the same four digits ECFSW_le_ultRZ_vb reads
    // as the reduction counter.
    f[6] = static_cast<uint8_t>(ECFSW_le_bcd2(39));
    f[7] = static_cast<uint8_t>(ECFSW_le_bcd2(41));
    r = ECFSW_exec_argum(27, f02 || f03 ? "2" : "3");
  }
  if (r == 0) {
    int posicao = f02 || f03 ? 16 : 19;
    // Scans backwards from offset 16 or 19, skipping non-hex characters, and packs each pair of
    // digits into bytes 3 down to 0. For example, a trailing "AB" gives f[3] = 0xAB.
    for (int byte = 3; byte >= 0 && posicao >= 0; --byte) {
      while (posicao >= 0 && !eh_hexa(em(posicao))) --posicao;
      if (posicao < 0) break;
      const int baixo = valor_digito(em(posicao));
      const int alto = posicao > 0 ? valor_digito(em(posicao - 1)) : 0;
      f[byte] = static_cast<uint8_t>((alto & 15) << 4 | (baixo & 15));
      posicao -= 2;
    }
    // Family 0.2 makes no third query, so f[4] and f[5] stay 0.
    if (!f02) r = ECFSW_exec_argum(27, f03 ? "9" : "G");
  }
  if (r == 0 && !f02) {
    const int p = f03 ? 114 : 14;
    f[4] = static_cast<uint8_t>(ECFSW_le_bcd2(p));
    f[5] = static_cast<uint8_t>(ECFSW_le_bcd2(p + 2));
  }
  if (r != 0) {
    // ECFIF_repete will then run this whole read again.
    ECFSWAUX_o_que_repetir = 7;
    return r;
  }
  // The free count in BCD over two bytes. For example, 3 free gives f[8] = 0x00 and f[9] = 0x03.
  f[8] = static_cast<uint8_t>(livres / 1000 << 4 | livres / 100 % 10);
  f[9] = static_cast<uint8_t>(livres / 10 % 10 << 4 | livres % 10);
  f[11] = 0x05;
  f[16] = 0x20;
  f[17] = 0x45;
  // The record replaces the last answer, so callers read it from ECFIF_retornado with the length
  // set below.
  std::memcpy(ECFIF_retornado, f, sizeof f);
  ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
  LOGA(LOG_DETALHE, "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x CRO=%02x%02x CRZ=%02x%02x FAB=%02x%02x%02x%02x.",
       f[8], f[9], f[10], f[11], f[16], f[17], f[4], f[5], f[6], f[7], f[0], f[1], f[2], f[3]);
  return 0;
}

}  // extern "C"
