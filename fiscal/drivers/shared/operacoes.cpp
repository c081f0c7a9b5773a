// Entries of the native command layer with logic of their own: the clock correction, the CMC-7 read, the long
// command strings (QR code), the bar code, the item discount by position, free-position text on the loose sheet,
// authentication and the sensor wait, and the name reads.
#include <cstdio>
#include <cstring>
#include <string>

#include "fpcomum.h"
#include "fpnativa.h"
#include "pvclock.h"
#include "pvecfif.h"
#include "pvfpbase.h"

namespace nativa {

namespace {

// Result codes of this file's entries: 30 when the printer's answer is shorter than needed, 37
// when the sensors do not clear in time, 69 when the version answer shows no CMC-7 reader, and 70
// when the CMC-7 answer does not start with 'A'.
constexpr int kRespostaCurta = 30;
constexpr int kSensores = 37;
constexpr int kSemCmc7 = 69;
constexpr int kCmc7Invalido = 70;
constexpr int kToleranciaRelogio = 60;  // seconds of difference left alone
constexpr int kAjusteMaximo = 293;      // seconds the clock moves at most
constexpr int kPedacoString = 55;       // characters of a long command string per command
constexpr int kCodigoQrCode = 9999;
constexpr int kMaxCodBarras = 60;
constexpr int kPedacoAvulso = 46;
constexpr int kMaxCmc7 = 60;
constexpr long kEsperaSensores = 60;    // seconds of answers 14 and 39 before the sensors count as not clear

// Sends the text in pieces at their offsets, then the code alone.
int envia_string(const char *texto, int codigo) {
  char a[4 + kPedacoString + 1];
  if (texto != nullptr) {
    const size_t n = std::strlen(texto);
    // Each piece carries its offset in the text in its first four characters. A 120-character text
    // goes as offset 0 with 55 characters, then 55 with 55, then 110 with the last 10.
    for (size_t i = 0; i < n; i += kPedacoString) {
      nnnn(a, static_cast<int>(i));
      const size_t p = n - i < static_cast<size_t>(kPedacoString) ? n - i : static_cast<size_t>(kPedacoString);
      std::memcpy(a + 4, texto + i, p);
      a[4 + p] = '\0';
      const int r = ECFIF_exec_argum('y', a);
      // A failing piece stops the sending, and the code is then never sent.
      if (r != 0) return r;
    }
  }
  // With a null text, only the code is sent.
  nnnn(a, codigo);
  return ECFIF_exec_argum('y', a);
}

}  // namespace

int espera_sensores() {
  // First two answers other than "not ready" (14) and "no answer" (39), waited for a minute at most.
  const long limite = static_cast<long>(BIOSRTC_tempo_sistema(nullptr)) + kEsperaSensores;
  // Only answers other than 14 and 39 are counted. A 14 or 39 does not reset the count; each one
  // yields one ECFCOMUM_escalador turn.
  for (int contadas = 0; contadas < 2;) {
    const int r = ECFIF_le_sensores();
    if (r != 14 && r != 39) {
      ++contadas;
      continue;
    }
    // The deadline is checked only after a 14 or 39, so kSensores comes back once a minute of
    // system time has passed without two other answers.
    if (static_cast<long>(BIOSRTC_tempo_sistema(nullptr)) > limite) return kSensores;
    ECFCOMUM_escalador();
  }
  // The sensors are then read at most twice, and only a 0 answer counts as clear.
  for (int i = 0; i < 2; ++i) {
    if (ECFIF_le_sensores() == 0) return 0;
  }
  return kSensores;
}

}  // namespace nativa

using nativa::nnnn;

extern "C" {

int ECFIF_corrige_relogio(void) {
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  // Firmware below 0x0150 gets no correction and the call still succeeds.
  if (nativa::firmware() < 0x0150) return 0;
  r = ECFIF_le_relogio();
  if (r != 0) return r;
  if (nativa::tamanho_resposta() <= 6) return nativa::kRespostaCurta;
  const uint8_t *ecf = nativa::resposta();
  // The answer's third byte is left out of the six-byte date.
  uint8_t registro[BIOSRTC_TAMANHO_DATA] = {ecf[0], ecf[1], ecf[3], ecf[4], ecf[5], ecf[6]};
  uint8_t cpu[BIOSRTC_TAMANHO_DATA] = {};
  BIOSRTC_le(cpu);
  // A positive difference means the CPU clock is ahead of the printer.
  const long diferenca =
      static_cast<long>(BIOSRTC_calc_momento(cpu)) - static_cast<long>(BIOSRTC_calc_momento(registro));
  if (diferenca >= -nativa::kToleranciaRelogio && diferenca <= nativa::kToleranciaRelogio) return 0;
  const long passo = diferenca < 0 ? -diferenca : diferenca;
  // If the printer is 400 s behind the CPU, diferenca is 400, n is 293, and the printer's date
  // moves 293 s forward. The remaining 107 s are left for a later call.
  const int n = static_cast<int>(passo > nativa::kAjusteMaximo ? nativa::kAjusteMaximo : passo);
  if (diferenca < 0) {
    fpcomum::atrasa_relogio(registro, n);
  } else {
    fpcomum::adianta_relogio(registro, n);
  }
  char a[15];
  // Fourteen characters fit here. A BCD year byte of 0x80 or more gets century 19, and a lower one
  // gets 20.
  std::snprintf(a, sizeof a, "%02X%02X%s%02X%02X%02X%02X", registro[0], registro[1], registro[2] >= 0x80 ? "19" : "20",
                registro[2], registro[3], registro[4], registro[5]);
  return ECFIF_exec_argum('c', a);
}

int ECFIF_le_cmc7(char *buffer, int tamanho) {
  int r = ECFIF_versao();
  if (r != 0) return r;
  // Bit 0 of byte 22 of the version answer marks the CMC-7 reader.
  if (nativa::tamanho_resposta() <= 22 || (nativa::resposta()[22] & 0x01) == 0) return nativa::kSemCmc7;
  r = ECFIF_exec('v');
  if (r != 0) return r;
  if (tamanho < 0) tamanho = 0;
  if (tamanho > nativa::kMaxCmc7) tamanho = nativa::kMaxCmc7;
  char a[8];
  // The length is clamped to 0..60, and one more byte is asked for the leading 'A'. A length of 20
  // sends "0000A21".
  std::snprintf(a, sizeof a, "0000A%02d", tamanho + 1);
  r = ECFIF_exec_arg_rep('P', a);
  if (r != 0) return r;
  const int n = nativa::tamanho_resposta();
  const uint8_t *lido = nativa::resposta();
  if (n < tamanho + 1) return nativa::kRespostaCurta;
  if (lido[0] != 'A') return nativa::kCmc7Invalido;
  int escritos = 0;
  // Spaces are dropped, and '/', '=', '^' become ':', '<', '>'. At most tamanho characters are
  // written, and nothing after them.
  for (int i = 1; i < n && escritos < tamanho; ++i) {
    const char c = static_cast<char>(lido[i]);
    if (c == ' ') continue;
    buffer[escritos++] = c == '/' ? ':' : (c == '=' ? '<' : (c == '^' ? '>' : c));
  }
  return 0;
}

int ECFIF_suporta_cmd_string(int codigo) {
  // Offset 0000 goes first with no text, then the code alone; a nonzero result from either is
  // returned.
  const int r = ECFIF_exec_argum('y', "0000");
  if (r != 0) return r;
  char a[5];
  nnnn(a, codigo);
  return ECFIF_exec_argum('y', a);
}

int ECFIF_cmd_string(int codigo, const char *texto) {
  // The support check already sends the code once before the text pieces and the code go out
  // again.
  const int r = ECFIF_suporta_cmd_string(codigo);
  if (r != 0) return r;
  return nativa::envia_string(texto, codigo);
}

int ECFIF_imprime_qrcode(const char *texto) {
  const int r = ECFIF_permite_imprimir_qrcode();
  if (r != 0) return r;
  return nativa::envia_string(texto, nativa::kCodigoQrCode);
}

int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *texto) {
  int r = ECFIF_permite_imprimir_codbarras();
  if (r != 0) return r;
  if (codigo != nullptr && *codigo != '\0') {
    char t[3];
    // The type goes as two digits, followed by at most 60 characters of the code. The text is
    // printed as a line even when no code was given.
    nativa::nn(t, tipo);
    std::string a(t);
    a.append(codigo, strnlen(codigo, nativa::kMaxCodBarras));
    r = ECFIF_exec_argum('w', a.c_str());
    if (r != 0) return r;
  }
  if (texto != nullptr && *texto != '\0') return ECFIF_imprime_linha(texto);
  return 0;
}

int ECFIF_desc_item_pos(int item, const char *valor) {
  // The printer takes a zero-based position.
  if (ECFIF_suporta_desc_item_pos() == 0) return ECFIF_NAO_SUPORTADO;
  char a[4 + 256];
  nnnn(a, item - 1);
  char rotulo[40];
  const int n = std::snprintf(rotulo, sizeof rotulo, "  Desconto no item %d", item);
  // The value is right-aligned so the line reaches ECFIF_cfg[5]. With 48 and the 20-character
  // label of item 3, the width is 28. A longer label gives width 0 and the value follows directly.
  const int largura = ECFIF_cfg[5] > n ? ECFIF_cfg[5] - n : 0;
  std::snprintf(a + 4, sizeof a - 4, "%s%*s", rotulo, largura, valor != nullptr ? valor : "");
  return ECFIF_exec_argum('x', a);
}

int ECFIF_texto_avulso(int coluna, const char *texto) {
  if (texto == nullptr) return 0;
  const char *p = texto;
  while (*p != '\0') {
    // Leading spaces are not sent; each one moves the column on by one. So "  ABC" at column 5
    // sends "ABC" at column 7.
    while (*p == ' ') {
      ++p;
      ++coluna;
    }
    if (*p == '\0') break;
    // Pieces hold at most 46 characters. Trailing spaces of a piece are not sent, but the column
    // still advances by the whole piece.
    const size_t n = strnlen(p, nativa::kPedacoAvulso);
    size_t enviados = n;
    while (enviados > 0 && p[enviados - 1] == ' ') --enviados;
    char a[4 + nativa::kPedacoAvulso + 1];
    nnnn(a, coluna);
    std::memcpy(a + 4, p, enviados);
    a[4 + enviados] = '\0';
    const int r = ECFIF_exec_argum('a', a);
    if (r != 0) return r;
    coluna += static_cast<int>(n);
    p += n;
  }
  return 0;
}

int ECFIF_imprime_avulso(void) {
  const int r = ECFIF_exec('b');
  // The sensor wait's result is ignored; only the 'b' result comes back.
  if (r == 0) {
    ECFIF_sensores_ok();
    nativa::limpa_resposta();
  }
  return r;
}

int ECFIF_autenticacao(const char *texto) {
  const int r = ECFIF_exec_argum('n', texto);
  if (r != 0) return r;
  // Firmware 0x0350, 0x0400 and 0x0410 skip the sensor wait, as does a failing version read. The
  // call returns 0 either way.
  if (ECFIF_versao() == 0) {
    const int v = nativa::firmware_da_resposta();
    if (v != 0x0350 && v != 0x0400 && v != 0x0410) ECFIF_sensores_ok();
  }
  nativa::limpa_resposta();
  return 0;
}

int ECFIF_sensores_ok(void) { return nativa::espera_sensores(); }

int ECFIF_tem_doc_autent(void) {
  // The result is 1 only when the sensor read succeeds and byte 2 of its answer is zero.
  return ECFIF_le_sensores() == 0 && nativa::tamanho_resposta() > 2 && nativa::resposta()[2] == 0 ? 1 : 0;
}

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  // Names are 16-byte records from offset 372, so index 2 reads at 404. nome must hold 17 bytes,
  // and a short answer leaves zeros.
  const int r = ECFIF_le_dados(372 + 16 * indice, 16);
  if (r != 0) return r;
  std::memset(nome, 0, 17);
  const int n = nativa::tamanho_resposta() < 16 ? nativa::tamanho_resposta() : 16;
  std::memcpy(nome, nativa::resposta(), static_cast<size_t>(n));
  return 0;
}

int ECFIF_le_cnf(int indice, void *registro) {
  // These are 17-byte records from offset 32, and registro must hold 18 bytes.
  const int r = ECFIF_le_dados(32 + 17 * indice, 17);
  if (r != 0) return r;
  std::memset(registro, 0, 18);
  const int n = nativa::tamanho_resposta() < 17 ? nativa::tamanho_resposta() : 17;
  std::memcpy(registro, nativa::resposta(), static_cast<size_t>(n));
  return 0;
}

}  // extern "C"
