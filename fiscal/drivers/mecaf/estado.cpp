// The Mecaf printer's status bytes, parameters and state code.
#include <cstdio>
#include <cstring>

#include "mecaf_internal.h"
#include "pvfpbase.h"
#include "receptor.h"

namespace {
// Status bytes 1..5 from the last command 32. ECFMECAF_le_status_bit reads them without sending a
// new command, so callers must refresh them first.
uint8_t g_status[5];
}

namespace mecaf {

// A byte number outside 1..5 still refreshes the status and gives 0 with success.
int le_status(int n, int *byte) {
  const int r = ECFMECAF_le_status();
  if (r != 0) return r;
  *byte = n >= 1 && n <= 5 ? g_status[n - 1] : 0;
  return 0;
}

int sem_documento_ok(int r) {
  if (r == 0) return 0;
  uint8_t estado = 0;
  if (ECFMECAF_le_estado_do_ecf(&estado) == 0 && (estado == 1 || estado == 2)) return 0;
  return r;
}

}  // namespace mecaf

using namespace mecaf;

extern "C" {

int ECFMECAF_le_status(void) {
  const int r = ECFMECAF_exec(32);
  if (r != 0) return r;
  char dados[11] = {};
  std::memcpy(dados, ECFIF_retornado, ECFIF_tam_retorno < 10 ? static_cast<size_t>(ECFIF_tam_retorno) : 10);
  // Answer characters 0..9 are read as five hex pairs. Missing characters of a shorter answer stay
  // zero. ECFIF_retornado is then replaced by the five bytes.
  for (int i = 0; i < 5; ++i) g_status[i] = static_cast<uint8_t>(byte_hexa(dados + 2 * i));
  std::memcpy(ECFIF_retornado, g_status, 5);
  ECFIF_tam_retorno = 5;
  return 0;
}

int ECFMECAF_le_status_bit(int byte, int bit) {
  if (byte < 1 || byte > 5 || bit < 0 || bit > 7) return 0;
  // Returns the masked bit, not 1: bit 6 gives 64. An out-of-range byte or bit gives 0.
  return g_status[byte - 1] & (1 << bit);
}

int ECFMECAF_le_parametro(int numero) {
  // Only the two lowest decimal digits count: 84 is sent as "M84".
  const char arg[4] = {'M', static_cast<char>('0' + (numero / 10) % 10), static_cast<char>('0' + numero % 10), '\0'};
  return ECFMECAF_exec_argum(34, arg);
}

int ECFMCFAUX_le_hexa2(int posicao) {
  if (posicao < 0 || posicao + 1 >= ECFMECAF_TAM_RETORNADO) return 0;
  return byte_hexa(ECFIF_retornado + posicao);
}

int ECFMECAF_le_estado_do_ecf(uint8_t *estado) {
  // The state flags: asked again every 10 s until the printer answers (at most 30 times).
  int r = ECFMECAF_le_parametro(84);
  for (int tentativa = 1; r != 0 && tentativa < 30; ++tentativa) {
    ECFIF_avisa_txt_motivo(3, "Lendo estado ECF");
    ECFMCFAX_retardo(10);
    r = ECFMECAF_le_parametro(84);
  }
  ECFIF_avisa_txt_motivo(0, nullptr);
  if (r != 0) return r;
  const int flags = ECFIF_tam_retorno >= 2 ? byte_hexa(ECFIF_retornado) : 0;
  uint8_t e;
  // Flag bit 0 decides alone (state 5) without reading the status. Otherwise the first matching
  // test below wins: with flags 0, status byte 1 equal to 0x04 gives 1 and 0x00 gives 2.
  if ((flags & 0x01) != 0) {
    e = 5;
  } else {
    r = ECFMECAF_le_status();
    if (r != 0) return r;
    const uint8_t s1 = g_status[0], s5 = g_status[4];
    if ((flags & 0x04) != 0 && (flags & 0x08) != 0) e = (s1 & 0x04) != 0 ? 11 : 9;
    else if ((flags & 0x04) != 0) e = 12;
    else if ((s1 & 0x02) != 0 && (s5 & 0x80) == 0) e = (s5 & 0x20) != 0 ? 6 : 4;
    else if ((s1 & 0x02) != 0) e = 8;
    else if ((s1 & 0x01) == 0) e = (s1 & 0x04) != 0 ? 1 : 2;
    else if ((s5 & 0x40) == 0) e = (s5 & 0x80) != 0 ? 7 : ((s5 & 0x20) != 0 || (s5 & 0x08) != 0 ? 6 : 3);
    else e = 8;
  }
  // A null estado only checks that the state can be read.
  if (estado != nullptr) *estado = e;
  return 0;
}

}  // extern "C"
