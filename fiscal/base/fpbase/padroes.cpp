// Defaults of the driver entry points that a driver may leave out; a driver's own definition replaces them.
#include "pvecfif.h"

namespace {

int nao_suportado_zerando(int *saida) {
  if (saida != nullptr) {
    *saida = 0;
  }
  return ECFIF_NAO_SUPORTADO;
}

}  // namespace

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *, int) {
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *, const char *, const char *, int) {
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *) {
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_rz_sem_esperar(void) {
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_espera_terminar_reducao(void) {
  return 0;
}

int ECFIF_mfd_em_arq_por_coo(const char *, int *saida, const char *) {
  return nao_suportado_zerando(saida);
}

int ECFIF_mfd_em_arq_por_data(const char *, int *saida, const char *) {
  return nao_suportado_zerando(saida);
}

int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_maximo_de_itens(void) {
  return 0;
}

int ECFIF_modo_multiplicacao(void) {
  return -1;
}

const char *ECFIF_versao_da_biblioteca(void) {
  return "ECFIF ?";
}

int ECFIF_tratou_argumento(const char *argumento) {
  return ECFCOMUM_tratou_argumento(argumento);
}

void ECFIF_escalador(void) {}

// The cheque entries of a driver without a cheque printer of its own: no cheque printer.
int ECFCHQ_imprime_cheque(const char *, const char *, const char *, const char *, const char *, const char *,
                          const char *, const char *) {
  return ECFCHQ_SEM_CHEQUE;
}

int ECFCHQ_cancela_cheque(void) {
  return ECFCHQ_SEM_CHEQUE;
}

int ECFCHQ_usa_verso_cheque(const char *, const char *) {
  return ECFCHQ_SEM_CHEQUE;
}

int ECFCHQ_imprime_verso_cheque(const char *, const char *, const char *) {
  return ECFCHQ_SEM_CHEQUE;
}
