// The Bematech serial driver's clock and summer time, and the COO-of-day file that keeps the counter of the next
// day's first document.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bematechser_internal.h"

namespace bmtc {

namespace {

// A relative name: the access() check in ECFBMTCAUX_garante_coo_inicial resolves it against the
// process's current directory.
constexpr const char *kArquivoCoo = "BMTCOOIN.TXT";

// Command 18 serves both directions. It is sent only when bit 2 of variable 17's first byte
// differs from desejado, so a repeated call returns 0 without sending anything. desejado must be 0
// or 1 to be compared with that bit.
int muda_verao(int desejado) {
  log(LOG_ENTRADA, desejado != 0 ? "entra_verao()" : "sai_verao()");
  const int r = le_variavel(17);
  if (r != 0) return r;
  if (((dados()[0] >> 2) & 1) == desejado) return 0;
  return ECFBMTC_exec(18);
}

}  // namespace

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int ECFIF_le_relogio(void) {
  log(LOG_ENTRADA, "le_relogio()...");
  zera_repeticao();
  // The record is built locally and copied to ECFIF_retornado only after both readings succeed, so
  // a failure leaves the previous answer in place.
  uint8_t registro[8] = {};
  int r = le_variavel(23);
  if (r == 0) {
    const uint8_t *d = dados();
    // The six bytes of variable 23 get 0x20 inserted before the year as the century, the order the
    // log below prints: 10 12 26 … reads as 10/12/2026.
    const uint8_t lidos[7] = {d[0], d[1], 0x20, d[2], d[3], d[4], d[5]};
    std::memcpy(registro, lidos, sizeof lidos);
    r = le_variavel(17);
  }
  if (r != 0) {
    marca_repeticao(REP_LE_RELOGIO);
    log(LOG_RESULTADO, "le_relogio()=%d.", r);
    return r;
  }
  registro[7] = static_cast<uint8_t>((dados()[0] >> 2) & 1);
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_retornado[8] = '\0';
  ECFIF_tam_retorno = 8;
  log(LOG_ENTRADA, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", registro[0], registro[1], registro[2],
      registro[3], registro[4], registro[5], registro[6], registro[7]);
  return 0;
}

int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(driver, data); }
int ECFIF_entra_verao(void) { return muda_verao(1); }
int ECFIF_sai_verao(void) { return muda_verao(0); }

int ECFBMTCAUX_grava_coo_inicial(int passos) {
  const int r = le_variavel(6);
  if (r != 0) return r;
  char lidos[7];
  texto_bcd_dos_dados(lidos, 0, 3);
  long contador = static_cast<long>(numero_de(lidos));
  // The counter advances passos times and wraps past 999999 to 1, never to 0: 999999 with passos 1
  // gives 1. With passos 0 or less the counter read is kept.
  for (int i = 0; i < passos; ++i) {
    contador = (contador + 1) % 1000000;
    if (contador == 0) contador = 1;
  }
  char texto[8];
  std::snprintf(texto, sizeof texto, "%ld", contador);
  const int g = fpcomum::grava_arquivo(driver, kArquivoCoo, texto, static_cast<int>(std::strlen(texto)));
  if (g != 0) {
    log(LOG_RESULTADO, "gr(%s,%s)=%d.", kArquivoCoo, lidos, g);
  } else {
    log(LOG_RESULTADO, "gr(%s,%s).", kArquivoCoo, lidos);
  }
  return g;
}

void ECFBMTCAUX_garante_coo_inicial(void) {
  if (::access(kArquivoCoo, F_OK) == 0) return;
  // Only a missing file is created, with the printer's counter plus one. Any other access()
  // failure is just logged.
  if (errno == ENOENT) {
    log(LOG_RESULTADO, "%s inexiste.", kArquivoCoo);
    ECFBMTCAUX_grava_coo_inicial(1);
  } else {
    log(LOG_RESULTADO, "access(%s):errno=%d.", kArquivoCoo, errno);
  }
}

int ECFBMTCAUX_le_de_arquivo_coo_inicial(char *destino) {
  const int r = fpcomum::le_arquivo(driver, kArquivoCoo, destino, 6);
  if (r != 0) {
    destino[0] = '\0';
    log(LOG_RESULTADO, "le(%s)=%d.", kArquivoCoo, r);
  } else {
    log(LOG_RESULTADO, "le(%s):\"%s\".", kArquivoCoo, destino);
  }
  return r;
}

}  // extern "C"
