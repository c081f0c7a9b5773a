// The X reading: printed, with or without a management report after it, and sent through the serial line.
#include "leituras.h"

using namespace bema;
using namespace bema::leituras;

extern "C" {

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "leitura_x()...");
  zera_repeticao();
  int r = verifica_sensor_papel(opcoes().papel);
  if (r == 0) r = abre_porta();
  if (r == 0) r = chama_sem_argumento(S_LEITURA_X, "Bematech_FI_LeituraX");
  log(LOG_RESULTADO, "leitura_x()=%d.", r);
  if (r != 0) marca_repeticao(REP_LEITURA_X);
  return r;
}

int ECFBEMAT2_leitura_x_pela_serial(void) {
  log(LOG_ENTRADA, "leitura_x_pela_serial()...");
  zera_repeticao();
  int r = abre_porta();
  if (r == 0) r = chama_sem_argumento(S_LEITURA_X_SERIAL, "Bematech_FI_LeituraXSerial");
  log(LOG_RESULTADO, "leitura_x_pela_serial()=%d.", r);
  if (r != 0) marca_repeticao(REP_LEITURA_X_PELA_SERIAL);
  return r;
}

}  // extern "C"
