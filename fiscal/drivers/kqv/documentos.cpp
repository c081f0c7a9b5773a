// The KQV driver's management report opening, the cash drawer and the X reading that the opening of the day and
// the replay of the last failed entry reach.
#include <cstdio>

#include "kqv_internal.h"

using namespace kqv;

extern "C" {

int ECFIF_c85_abrir_relatorio(int tipo) {
  log(LOG_ENTRADA, "c85_abrir_relatorio(%d)...", tipo);
  zera_repeticao();
  Bloco &b = bloco();
  b.tipo_relatorio = tipo;
  b.linhas[0] = '\0';
  marca_alterado();
  char argumentos[24];
  std::snprintf(argumentos, sizeof argumentos, "CodGerencial=%02d", (tipo % 100 + 100) % 100);
  const int r = executa("AbreGerencial", argumentos);
  log(LOG_RESULTADO, "c85_abrir_relatorio(%d)=%d", tipo, r);
  if (r != 0) marca_repeticao(REP_C85_ABRIR_RELATORIO);
  return r;
}

int ECFIF_abre_relatorio(void) {
  log(LOG_ENTRADA, "abre_relatorio()...");
  zera_repeticao();
  int32_t tipo = 0;
  if (fpcomum::le_numero_de_arquivo("ZRELATG.TMP", 2, &tipo) == 0) tipo = ECFKQV_tipo_relger;
  int r = ECFIF_c85_abrir_relatorio(tipo);
  log(LOG_RESULTADO, "abre_relatorio()=%d.", r);
  if (r == FALHA_GERAL || r == FALHA_DIA || r == 18) {
    log(LOG_RESULTADO, "abre_relatorio()=%d, tratado como OK.", r);
    zera_repeticao();
    r = 0;
  } else if (r == FALHA_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFKQV_tipo_relger);
    log(LOG_DETALHE, "assume padrao: abre_relatorio()=%d.", r);
  } else if (r == FALHA_TEMPO || r == FALHA_MODELO) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
    espera_segundos(5);
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  }
  return r;
}

int ECFIF_abre_gaveta(void) {
  log(LOG_ENTRADA, "abre_gaveta()...");
  zera_repeticao();
  return termina("abre_gaveta", executa("AbreGaveta"), REP_ABRE_GAVETA);
}

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "leitura_x()...");
  zera_repeticao();
  return termina("leitura_x", executa("EmiteLeituraX", "Destino=\"I\""), REP_LEITURA_X);
}

}  // extern "C"
