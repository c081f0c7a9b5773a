// Entry points carried from the shared driver template: those that only log, and the consumer, state, information,
// clock, configuration, item-limit, rounding, X-reading and deferred-reduction entries over this driver's routines.
#include "fpcomum_exporta.h"
#include "sweda_internal.h"

FPCOMUM_DEFINE_SO_REGISTRAM(sweda::driver)
FPCOMUM_DEFINE_CONSULTAS(sweda::driver)

extern "C" {

// The shared signing routine: the application's hook, or a rename that answers 82 when it fails.
int ECFIF_assina_paf(const char *origem, const char *destino) {
  return fpcomum::assina_paf(sweda::driver, origem, destino);
}

int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *) {
  return fpcomum::mfd_em_arq_por_coo_com_refer(arquivo, saida, faixa);
}

}  // extern "C"

extern "C" {

int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) { return fpcomum::usa_verso_cheque(sweda::driver, t1, t2); }

int ECFCHQ_imprime_verso_cheque(const char *t1, const char *t2, const char *t3) {
  return fpcomum::imprime_verso_cheque(sweda::driver, t1, t2, t3);
}

int ECFIF_mf_aborta_leitura(void) { return fpcomum::mf_aborta_leitura(sweda::driver); }

int ECFIF_mf_estat(void) { return fpcomum::so_registra(sweda::driver, "mf_estat()"); }

}  // extern "C"
