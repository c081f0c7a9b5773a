// What libpvfpnative has of its own beside the link: its identification, the folding of argument characters and
// its two start-up options.
#include "fpnativa.h"
#include "pvargs.h"
#include "pvcharset.h"
#include "pvfpnative.h"

extern "C" {

char ECFIF_texto_id_versao[] = "ECFKT 1.13.15";

// 8-bit printers that take accented characters get them as they are.
int ECFIF_ajusta_carac(int caracter) {
  if (caracter >= 0 && caracter < 128) return caracter;
  if ((ECFIF_usando_8_bits & 1) != 0 && (ECFIF_sem_converter_brascii & 1) != 0) return caracter;
  return Z8859_filtra_carac(caracter);
}

int ECFIF_tratou_argumento(const char *argumento) {
  int valor = 0;
  if (TRATARG_pegou_int(&valor, argumento, "REDIRECIONA_ECF=", 1) != 0) {
    ECFIF_redir_ativo1 = valor;
    return 1;
  }
  return TRATARG_pegou_string(ECFIF_redir_local, sizeof ECFIF_redir_local, argumento, "LINUX.PATH_REDIRECIONADOR=", 1) != 0
             ? 1
             : 0;
}

}  // extern "C"
