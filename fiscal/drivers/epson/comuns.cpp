// Entry points carried from the shared driver template: one-line wrappers and the fixed answers.
#include "epson_internal.h"
#include "pvcharset.h"

using namespace epson;

namespace {

// The cheque reader belongs to the cheque entries, which this driver does not carry: the reading is refused.
int sem_leitor_cmc7(char *, int) { return ECFIF_NAO_SUPORTADO; }

}  // namespace

extern "C" {

int ECFIF_abre_com_relat(void) { return fpcomum::abre_com_relat(driver); }
int ECFIF_apenas_versao(void) { return fpcomum::apenas_versao(driver); }
int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }
int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(driver, origem, destino); }
int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) { return fpcomum::atocotepe_termina(driver, registro); }
int ECFIF_le_cmc7(char *buffer, int tamanho) { return fpcomum::le_cmc7(driver, buffer, tamanho, sem_leitor_cmc7); }
int ECFIF_leit_x_troca1(void) { return fpcomum::leit_x_troca(driver, 1); }
int ECFIF_leit_x_troca2(void) { return fpcomum::leit_x_troca(driver, 2); }
int ECFIF_leitura_x_com_relat(void) { return fpcomum::leitura_x_com_relat(driver); }
int ECFIF_reducao_z_com_relat(void) { return fpcomum::reducao_z_com_relat(driver); }
int ECFIF_rz_sem_esperar(void) { return fpcomum::rz_sem_esperar(driver); }
int ECFIF_espera_terminar_reducao(void) { return fpcomum::espera_terminar_reducao(driver); }
int ECFIF_pode_reduzir(void) { return fpcomum::pode_reduzir(driver); }
int ECFIF_mf_aborta_leitura(void) { return fpcomum::mf_aborta_leitura(driver); }
int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *) {
  return fpcomum::mfd_em_arq_por_coo_com_refer(arquivo, saida, faixa);
}
int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) { return fpcomum::usa_verso_cheque(driver, t1, t2); }
int ECFCHQ_imprime_verso_cheque(const char *t1, const char *t2, const char *t3) {
  return fpcomum::imprime_verso_cheque(driver, t1, t2, t3);
}

int ECFIF_cabecalho(void) { return fpcomum::so_registra(driver, "cabecalho()"); }
int ECFIF_consiste_linha(const char *texto) { return fpcomum::so_registra(driver, "consiste_linha(%s)", ou_null(texto)); }
int ECFIF_linha_marcacao(int linha) { return fpcomum::so_registra(driver, "linha_marcacao(%d)", linha); }
int ECFIF_sensores_ok(void) { return fpcomum::so_registra(driver, "sensores_ok()"); }
int ECFIF_tem_doc_autent(void) { return fpcomum::so_registra(driver, "tem_doc_autent()"); }
int ECFIF_mf_estat(void) { return fpcomum::so_registra(driver, "mf_estat()"); }
int ECFIF_troco(const char *texto) { return fpcomum::so_registra(driver, "troco(%s)", ou_null(texto)); }
int ECFIF_pode_ler_rz(void) { return fpcomum::so_registra(driver, "pode_ler_rz()") + 1; }
int ECFIF_pode_ler_dados_antes_da_rz(void) { return fpcomum::so_registra(driver, "pode_ler_dados_antes_da_rz()") + 1; }

}  // extern "C"
