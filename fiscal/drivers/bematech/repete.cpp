// ECFIF_repete: runs the entry point of the pending replay code again, through its exported name, with the
// arguments kept in the persistent block. Each replayable entry adds its case here.
#include "bematech_internal.h"

using namespace bema;

extern "C" int ECFIF_repete(void) {
  switch (codigo_repeticao()) {
    case REP_ABRE: return ECFIF_abre();
    case REP_ABRE_COM_RELAT: return ECFIF_abre_com_relat();
    case REP_ABRE_GAVETA: return ECFIF_abre_gaveta();
    case REP_VERSAO: return ECFIF_versao();
    default: return 0;
  }
}
