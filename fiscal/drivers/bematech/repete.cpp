// ECFIF_repete: runs the entry point of the pending replay code again, through its exported name, with the
// arguments kept in the persistent block. Each replayable entry adds its case here.
#include "bematech_internal.h"

using namespace bema;

extern "C" int ECFIF_repete(void) {
  switch (codigo_repeticao()) {
    case REP_ABRE: return ECFIF_abre();
    case REP_ABRE_COM_RELAT: return ECFIF_abre_com_relat();
    case REP_ABRE_GAVETA: return ECFIF_abre_gaveta();
    case REP_LE_RELOGIO: return ECFIF_le_relogio();
    case REP_LEITURA_X: return ECFIF_leitura_x();
    case REP_LEITURA_X_COM_RELAT: return ECFIF_leitura_x_com_relat();
    case REP_LEITURA_X_PELA_SERIAL: return ECFBEMAT2_leitura_x_pela_serial();
    case REP_REDUCAO_Z: return ECFIF_reducao_z();
    case REP_REDUCAO_Z_COM_RELAT: return ECFIF_reducao_z_com_relat();
    case REP_VERSAO: return ECFIF_versao();
    case REP_LE_FABRICACAO: return ECFIF_le_fabricacao();
    default: return 0;
  }
}
