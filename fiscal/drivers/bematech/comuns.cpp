// Entry points carried from the shared driver template: one-line wrappers and the fixed answers.
#include "bematech_internal.h"

using namespace bema;
using fpcomum::ou_null;

extern "C" {

int ECFIF_abre_com_relat(void) { return fpcomum::abre_com_relat(driver); }
int ECFIF_mf_aborta_leitura(void) { return fpcomum::mf_aborta_leitura(driver); }
int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(driver, origem, destino); }
int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) { return fpcomum::usa_verso_cheque(driver, t1, t2); }
int ECFCHQ_imprime_verso_cheque(const char *t1, const char *t2, const char *t3) {
  return fpcomum::imprime_verso_cheque(driver, t1, t2, t3);
}

int ECFIF_cabecalho(void) { return fpcomum::so_registra(driver, "cabecalho()"); }
int ECFIF_consiste_linha(const char *texto) { return fpcomum::so_registra(driver, "consiste_linha(%s)", ou_null(texto)); }
int ECFIF_linha_marcacao(int linha) { return fpcomum::so_registra(driver, "linha_marcacao(%d)", linha); }
int ECFIF_tem_doc_autent(void) { return fpcomum::so_registra(driver, "tem_doc_autent()"); }
int ECFIF_mf_estat(void) { return fpcomum::so_registra(driver, "mf_estat()"); }
int ECFIF_troco(const char *texto) { return fpcomum::so_registra(driver, "troco(%s)", ou_null(texto)); }
int ECFIF_pode_ler_rz(void) { return fpcomum::so_registra(driver, "pode_ler_rz()") + 1; }
int ECFIF_pode_ler_dados_antes_da_rz(void) { return fpcomum::so_registra(driver, "pode_ler_dados_antes_da_rz()") + 1; }

}  // extern "C"
