// The Sweda driver's X reading and the management report it leaves open.
#include "swedaser_internal.h"

using namespace swedaser;

extern "C" {

int ECFSW_leitura_x(int relatorio) {
  if (!eh_antiga()) {
    return ECFSW_exec_retardo_espera(13, relatorio == 1 ? "S" : "N", eh_1_15() ? 0 : 5);
  }
  const int r = ECFSW_exec_espera2(13, nullptr, 6, 0);
  if (r != 0 || relatorio != 1) return r;
  const int aberto = ECFSW_exec_espera1(19, nullptr, 3);
  if (aberto == 0) {
    SWLOCAL_d.documento = 1;
    marca_alterado();
  }
  return aberto;
}

int ECFIF_leitura_x(void) {
  LOGA(LOG_DETALHE, "leitura_x()");
  return ECFSW_leitura_x(0);
}

int ECFIF_abre_relatorio(void) {
  int r = ECFSW_leitura_x(1);
  LOGA(LOG_DETALHE, "abre_relatorio()=%d.", r);
  if (r == 1 || r == 16) {
    LOGA(LOG_RESULTADO, "abre_relatorio()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

int ECFIF_repete(void) {
  switch (ECFSWAUX_o_que_repetir) {
    case 1: return ECFIF_abre_com_relat();
    case 7: return ECFIF_le_fabricacao();
    case 8: return ECFIF_le_relogio();
    default: break;
  }
  // The last frame once more, as it stands in the command buffer.
  ECFIF_envelope_inicia();
  const int r = executa_troca();
  ECFIF_envelope_termina();
  return r;
}

}  // extern "C"
