// The publicity and descriptive line slots kept in a driver's persistent block, the report-line buffer and the
// sending of the lines pending for an open report or linked receipt.
#include <cstdlib>
#include <cstring>

#include "pvecfif.h"

#include "fpcomum.h"

namespace fpcomum {

// Zeroes n slots of tam_slot bytes, flag byte included, so every slot reads as unused. A tam_slot
// of zero or less falls back to the driver's tam_slot_linha. A null buffer or n of zero or less
// changes nothing and does not mark the block altered.
void limpa_linhas(const Driver &d, uint8_t *linhas, int n, int tam_slot) {
  if (tam_slot <= 0) tam_slot = d.tam_slot_linha;
  if (linhas == nullptr || n <= 0) return;
  std::memset(linhas, 0, static_cast<size_t>(n) * static_cast<size_t>(tam_slot));
  d.marca_alterado();
}

// Each slot is a used flag at byte 0, then the text from byte 1. The text is cut to the smaller of
// the printer's columns and tam_slot - 2, so that flag, text and terminator fit in the slot. With
// tam_slot 50 and 48 columns, bytes 1 to 48 hold text and byte 49 the terminator. A line index
// outside 0..n-1, or no columns, leaves the slots untouched.
void guarda_linha(const Driver &d, uint8_t *linhas, int n, int linha, const char *texto, int tam_slot) {
  if (tam_slot <= 0) tam_slot = d.tam_slot_linha;
  const int colunas = d.colunas();
  if (colunas < 1 || linha < 0 || linha >= n) return;
  if (linha == 0 && (texto == nullptr || texto[0] == '\0')) {
    limpa_linhas(d, linhas, n, tam_slot);
    return;
  }
  uint8_t *slot = linhas + static_cast<size_t>(linha) * static_cast<size_t>(tam_slot);
  int limite = tam_slot - 2;
  if (colunas < limite) limite = colunas;
  char *destino = reinterpret_cast<char *>(slot + 1);
  int i = 0;
  // A null text for any other line stores an empty string but still flags the slot as used.
  if (texto != nullptr) {
    for (; i < limite && texto[i] != '\0'; ++i) destino[i] = texto[i];
  }
  destino[i] = '\0';
  slot[0] = 1;
  d.marca_alterado();
}

// Runs the given sender once and hands its result back unchanged; only a nonzero result is logged,
// under the vendor bit.
int descarrega_pendentes(const Driver &d, int (*dispara)()) {
  const int r = dispara();
  if (r != 0) log(d.bit_fornecedor, "dispara_impressao_linhas()=%d.", r);
  return r;
}

namespace {
// Returned by dispara_impressao_linhas when its send area cannot be allocated.
constexpr int kSemMemoria = 44;
}

// Puts a terminator at the start of the report-line field and on its last byte. The field's size
// is campo_linhas, or tam_linhas + 2 when that is not set; with tam_linhas 1000 the last byte is
// index 1001.
void esvazia_linhas(const Driver &d) {
  char *linhas = d.linhas_relatorio();
  linhas[0] = '\0';
  linhas[(d.campo_linhas > 0 ? d.campo_linhas : d.tam_linhas + 2) - 1] = '\0';
  d.marca_alterado();
}

// Appends one line and a newline to the report-line buffer. When the text would not fit, the
// pending lines are sent first. With tam_linhas 1000, 990 bytes held and a 10-character text, 990
// + 10 + 2 = 1002 > 999, so the buffer is sent. If that send fails, falha_ao_descarregar is
// returned when set, otherwise the sender's result.
int acumula_linha(Driver &d, const char *texto) {
  if (texto == nullptr) texto = "";
  const int colunas = d.colunas();
  if (colunas < 1) return ECFIF_ERRO_ARGUMENTO;
  char *linhas = d.linhas_relatorio();
  int tamanho = static_cast<int>(strnlen(linhas, static_cast<size_t>(d.tam_linhas)));
  if (tamanho + static_cast<int>(std::strlen(texto)) + 2 > d.tam_linhas - 1) {
    const int r = dispara_impressao_linhas(d);
    if (r != 0) return d.falha_ao_descarregar != 0 ? d.falha_ao_descarregar : r;
    tamanho = static_cast<int>(strnlen(linhas, static_cast<size_t>(d.tam_linhas)));
  }
  // With vazia_com_branco set, an empty line is stored as one blank instead of a bare newline.
  if (texto[0] == '\0' && d.vazia_com_branco != 0) texto = " ";
  int na_linha = 0;
  // At most colunas characters of the line are copied, each through ECFIF_ajusta_carac, and
  // copying also stops at tam_linhas.
  for (const char *p = texto; *p != '\0' && na_linha < colunas && tamanho < d.tam_linhas; ++p, ++na_linha) {
    linhas[tamanho++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
  }
  // The newline is dropped when the buffer is full. The terminator may then land at index
  // tam_linhas.
  if (tamanho < d.tam_linhas) linhas[tamanho++] = '\n';
  linhas[tamanho] = '\0';
  d.marca_alterado();
  return 0;
}

// The disparando flag makes a nested call while lines are being sent return 0 without sending. The
// lines are copied into a zeroed area of tam_area_envio bytes and passed to the driver's
// imprime_linhas. The buffer is emptied only on 0. Results 1 and 24 are logged and returned as 0,
// but the lines stay pending.
int dispara_impressao_linhas(Driver &d) {
  char *linhas = d.linhas_relatorio();
  if (d.disparando || linhas[0] == '\0') return 0;
  char *area = static_cast<char *>(std::calloc(static_cast<size_t>(d.tam_area_envio), 1));
  if (area == nullptr) return kSemMemoria;
  d.disparando = true;
  std::memcpy(area, linhas, strnlen(linhas, static_cast<size_t>(d.tam_linhas)));
  int r = d.imprime_linhas(area);
  if (r == 0) {
    esvazia_linhas(d);
  } else if (r == 1 || r == 24) {
    log(d.bit_resultado, "dispara_impressao_linhas()=%d, tratado como OK.", r);
    r = 0;
  }
  std::free(area);
  d.disparando = false;
  return r;
}

}  // namespace fpcomum
