// The printer's clock read into an 8-byte BCD record with the summer-time flag, and its copy to the caller.
#include <algorithm>
#include <cstring>

#include "leituras.h"

using namespace bema;

namespace {

// The record holds eight bytes. The first three bytes are the BCD pairs of the date's first six
// digits. Next comes the fixed byte 0x20, then the date's last pair, the three BCD pairs of the
// time, and last the 0/1 flag.
constexpr int kTamRelogio = 8;

// Keeps the low nibble of each of the two characters, so "26" packs to 0x26. The caller always
// passes at least two readable characters.
uint8_t par_bcd(const char *digitos) {
  return static_cast<uint8_t>(((digitos[0] & 0x0F) << 4) | (digitos[1] & 0x0F));
}

int le_relogio_uma_vez() {
  // Clears any pending replay before the attempt. Only a failure below marks REP_LE_RELOGIO again.
  zera_repeticao();
  uint8_t registro[kTamRelogio] = {};
  int r = abre_porta();
  FnTexto2 data_hora = nullptr;
  if (r == 0) r = pega_funcao(&data_hora, S_DATA_HORA_IMPRESSORA, "Bematech_FI_DataHoraImpressora");
  if (r == 0) {
    char data[32] = {}, hora[32] = {};
    r = mapeia_resultado(data_hora(data, hora), "Bematech_FI_DataHoraImpressora");
    log(LOG_STATUS, "Bematech_FI_DataHoraImpressora(%s,%s)=%d.", data, hora, r);
    if (r == 0) {
      // Short answers leave their missing digits as zeros.
      char d[7] = "000000", h[7] = "000000";
      // Copies at most six characters over the zero-filled default, so a short answer "1012"
      // becomes "101200".
      std::memcpy(d, data, std::min<std::size_t>(6, std::strlen(data)));
      std::memcpy(h, hora, std::min<std::size_t>(6, std::strlen(hora)));
      registro[0] = par_bcd(d);
      registro[1] = par_bcd(d + 2);
      registro[2] = 0x20;
      registro[3] = par_bcd(d + 4);
      registro[4] = par_bcd(h);
      registro[5] = par_bcd(h + 2);
      registro[6] = par_bcd(h + 4);
    }
  }
  int16_t flags = 0;
  // The flags are read only once the date and time were read. A failure in either step returns
  // before ECFIF_retornado or ECFIF_tam_retorno is touched.
  if (r == 0) r = le_flags_fiscais(&flags);
  if (r != 0) {
    marca_repeticao(REP_LE_RELOGIO);
    return r;
  }
  // Bit 0x04 of the fiscal flags becomes byte 7 as exactly 1 or 0.
  registro[7] = (flags & 0x04) != 0 ? 1 : 0;
  ECFIF_tam_retorno = kTamRelogio;
  std::memcpy(ECFIF_retornado, registro, kTamRelogio);
  log(LOG_RESULTADO, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", registro[0], registro[1], registro[2],
      registro[3], registro[4], registro[5], registro[6], static_cast<unsigned>(registro[7]));
  return 0;
}

}  // namespace

extern "C" {

int ECFIF_le_relogio(void) {
  return executa_retentando([] {
    log(LOG_ENTRADA, "le_relogio()...");
    const int r = le_relogio_uma_vez();
    log(LOG_RESULTADO, "le_relogio()=%d.", r);
    return r;
  });
}

}  // extern "C"
