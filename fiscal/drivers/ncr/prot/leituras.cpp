// The exported entries of the readings, the printer's records, spacing, bar codes and the document station.
#include "fpcomum.h"
#include "ncr_comum.h"
#include "pvecfif.h"
#include "pvfpncrprot.h"

using namespace ncr;

extern "C" {

// Exposes the C entry points for X and Z readings, the clock, configuration and sensors, spacing,
// bar codes, authentication, le_cmc7, cheques and stored-information queries. Each one forwards to
// the ncr command layer, or to the shared fpcomum routines given this driver's descriptor from
// driver(). The bar-code entries read the PROIBE_CODBAR, TIPO_CODBAR and ALTURA_CODBAR start-up
// options through proibe_codbar, tipo_codbar and altura_codbar.
int ECFIF_leitura_x(void) { return leitura_x(); }
int ECFIF_leitura_x_com_relat(void) { return leitura_x_com_relat(); }
// The two exchange variants differ only in the number, 1 or 2, handed to fpcomum::leit_x_troca.
int ECFIF_leit_x_troca1(void) { return fpcomum::leit_x_troca(driver(), 1); }
int ECFIF_leit_x_troca2(void) { return fpcomum::leit_x_troca(driver(), 2); }

// Serial X reading is not offered: the entry is logged and ECFIF_NAO_SUPORTADO is returned without
// a command.
int ECFNCR_leitura_x_pela_serial(void) {
  log(LOG_ENTRADA, "leitura_x_pela_serial()...");
  log(LOG_RESULTADO, "leitura_x_pela_serial()=%d.", ECFIF_NAO_SUPORTADO);
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_reducao_z(void) { return reducao_z(); }
int ECFIF_reducao_z_com_relat(void) { return reducao_z_com_relat(); }
int ECFIF_rz_sem_esperar(void) { return fpcomum::rz_sem_esperar(driver()); }
int ECFIF_espera_terminar_reducao(void) { return fpcomum::espera_terminar_reducao(driver()); }
int ECFIF_pode_reduzir(void) { return pode_reduzir(); }
int ECFIF_mf_dia_livre(void) { return mf_dia_livre(); }
int ECFIF_le_rz(BIN8 *registro, int reducao) { return le_rz(registro, reducao); }

int ECFIF_le_relogio(void) { return le_relogio(); }
int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(driver(), data); }
// verao's argument is 1 for entering and 0 for leaving.
int ECFIF_entra_verao(void) { return verao(1); }
int ECFIF_sai_verao(void) { return verao(0); }

int ECFIF_le_fabricacao(void) { return le_fabricacao(); }
int ECFIF_le_configuracao(uint8_t *cfg) { return le_configuracao(cfg); }
int ECFIF_pega_configuracao(void) { return pega_configuracao(); }
// The full read passes ECFIF_SENSORES_TODOS with true. The selective read passes the caller's
// selection with false.
int ECFIF_le_sensores(void) { return le_selec_sensores(ECFIF_SENSORES_TODOS, true); }
int ECFIF_le_selec_sensores(int selecao) { return le_selec_sensores(selecao, false); }

int ECFIF_espaceja(int linhas) { return espaceja(linhas); }

// Answers ECFIF_NAO_SUPORTADO when PROIBE_CODBAR was set at start-up, else 0. Nothing is sent.
int ECFIF_permite_imprimir_codbarras(void) {
  log(LOG_ENTRADA, "permite_imprimir_codbarras()...");
  const int r = proibe_codbar() ? ECFIF_NAO_SUPORTADO : 0;
  log(LOG_RESULTADO, "permite_imprimir_codbarras()=%d.", r);
  return r;
}

// The caller's type goes along with the prohibition flag and the configured TIPO_CODBAR and
// ALTURA_CODBAR values. imprime_codbarras decides which of them it uses.
int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *texto) {
  return imprime_codbarras(tipo, codigo, texto, proibe_codbar(), tipo_codbar(),
                           altura_codbar());
}

int ECFIF_autenticacao(const char *texto) { return autenticacao(texto); }
int ECFIF_le_cmc7(char *buffer, int tamanho) { return le_cmc7(buffer, tamanho); }

int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *mensagem1, const char *mensagem2, const char *mensagem3) {
  return imprime_cheque(favorecido, cidade, data, banco, valor, mensagem1, mensagem2, mensagem3);
}

}  // extern "C"

extern "C" {

// le_info_uma_vez and le_info_modo are separate paths in the command layer. ECFIF_le_info is
// le_info_modo with mode 1.
int ECFNCRAUX_le_info(char *texto, int codigo, int modo) { return le_info_uma_vez(texto, codigo, modo); }
int ECFIF_le_info_modo(char *texto, int codigo, int modo) { return le_info_modo(texto, codigo, modo); }
int ECFIF_le_info(char *texto, int codigo) { return ECFIF_le_info_modo(texto, codigo, 1); }
int ECFIF_le_tributacao(int indice, void *entrada) { return le_tributacao(indice, entrada); }
int ECFIF_le_cnf(int indice, void *registro) { return le_cnf(indice, registro); }
int ECFIF_le_forma_de_pagamento(int indice, char *nome) { return le_forma_de_pagamento(indice, nome); }

}  // extern "C"
