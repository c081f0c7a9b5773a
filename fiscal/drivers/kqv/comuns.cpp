// Entry points the KQV driver carries from the shared driver template: one-line wrappers and fixed answers.
#include "kqv_internal.h"
#include "pvcharset.h"

using namespace kqv;

extern "C" {

// Each character goes through Z8859_filtra_carac.
int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }

// These entry points only log through fpcomum::so_registra and return its result.
int ECFIF_cabecalho(void) { return fpcomum::so_registra(driver, "cabecalho()"); }
int ECFIF_consiste_linha(const char *texto) { return fpcomum::so_registra(driver, "consiste_linha(%s)", ou_null(texto)); }
int ECFIF_linha_marcacao(int linha) { return fpcomum::so_registra(driver, "linha_marcacao(%d)", linha); }
int ECFIF_sensores_ok(void) { return fpcomum::so_registra(driver, "sensores_ok()"); }
int ECFIF_tem_doc_autent(void) { return fpcomum::so_registra(driver, "tem_doc_autent()"); }
int ECFIF_mf_estat(void) { return fpcomum::so_registra(driver, "mf_estat()"); }
int ECFIF_troco(const char *texto) { return fpcomum::so_registra(driver, "troco(%s)", ou_null(texto)); }
// Returns so_registra's result plus one.
int ECFIF_pode_ler_rz(void) { return fpcomum::so_registra(driver, "pode_ler_rz()") + 1; }
// These delegate to fpcomum with the driver.
int ECFIF_suporta_id_consumidor(void) { return fpcomum::suporta_id_consumidor(driver); }
int ECFIF_canc_desconto(const char *texto) { return fpcomum::canc_desconto(driver, texto); }
int ECFIF_cancela(const char *texto) { return fpcomum::cancela(driver, texto); }
int ECFIF_inicio_nao_icms(void) { return fpcomum::inicio_nao_icms(driver); }
int ECFIF_final_nao_icms(void) { return fpcomum::final_nao_icms(driver); }
int ECFIF_tem_relger(void) { return fpcomum::tem_relger(driver); }
int ECFIF_mf_aborta_leitura(void) { return fpcomum::mf_aborta_leitura(driver); }
// The back of a cheque is not printed by this line's printers.
int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) {
  // Only logs; the printer is never contacted, and 61 is returned.
  log(LOG_ENTRADA, "usa_verso_cheque(%s,%s)", ou_null(t1), ou_null(t2));
  return 61;
}
// Like usa_verso_cheque, logs its three texts and returns 61.
int ECFCHQ_imprime_verso_cheque(const char *t1, const char *t2, const char *t3) {
  log(LOG_ENTRADA, "imprime_verso_cheque(%s,%s,%s)", ou_null(t1), ou_null(t2), ou_null(t3));
  return 61;
}

}  // extern "C"
