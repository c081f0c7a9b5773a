// The first generation's entries with a fixed answer (it writes no files and has no reduction record, tape
// memory or CMC-7 reader), and the small adapter entries it shares with other drivers.
#include "e4_internal.h"
#include "fpminimas.h"

namespace e4 {

namespace {

// Every unsupported entry below answers through this one helper, so each of them returns
// ECFIF_NAO_SUPORTADO without touching the printer or its arguments.
int nao_oferecida() { return ECFIF_NAO_SUPORTADO; }

// A file entry not offered: its output count set to 0.
int sem_arquivo(int *saida) {
  // A null output pointer is accepted; otherwise the count is cleared before the refusal, so the
  // caller never reads a count left from an earlier call.
  if (saida != nullptr) *saida = 0;
  return ECFIF_NAO_SUPORTADO;
}

}  // namespace

}  // namespace e4

using namespace e4;

extern "C" {

// These expand inside the extern "C" block, so whatever they define gets C linkage like the
// entries written out below.
FPMINIMAS_DEFINE_LEITURA_X_TROCA()
FPMINIMAS_DEFINE_LE_DATALIDA()
FPMINIMAS_DEFINE_INIC_VENDA_TXT()
FPMINIMAS_DEFINE_AJUSTA_CARAC_POR_TABELA()
// The line store takes the printer's columns, nothing before they are known.
FPMINIMAS_DEFINE_LINHAS(bloco().descritivas, bloco().publicidade, ITALOCAL_TAM_SLOT,
                        static_cast<int>(ECFITA_colunas_ecf))

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *, int) { return nao_oferecida(); }
// Beginning, generating and ending all refuse, so a caller that goes on after a failed beginning
// still gets the same not-supported answer.
int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *, const char *, const char *, int) { return nao_oferecida(); }
int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *) { return nao_oferecida(); }
int ECFIF_id_aplicacao(const char *) { return nao_oferecida(); }
// The character and progress callbacks are never called here; the refusal comes before any
// transfer.
int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) { return nao_oferecida(); }
int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) { return nao_oferecida(); }
int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO) { return nao_oferecida(); }
int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return nao_oferecida();
}
int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return nao_oferecida();
}
int ECFIF_inicio_nao_icms(void) { return nao_oferecida(); }
int ECFIF_final_nao_icms(void) { return nao_oferecida(); }
// Unlike most refusals here, this one logs its entry; the buffer and its size are left untouched.
int ECFIF_le_rz(BIN8 *, int) {
  log(LOG_ENTRADA, "ECFIF_le_rz()");
  return nao_oferecida();
}
// The readings over the serial line and their abort are refused alike.
int ECFITA_leitura_x_pela_serial(void) { return nao_oferecida(); }
int ECFITA_mf_le_por_data_pela_serial(const char *) { return nao_oferecida(); }
int ECFITA_mf_le_por_reducoes_pela_serial(const char *) { return nao_oferecida(); }
int ECFIF_mf_aborta_leitura(void) { return nao_oferecida(); }
// Positional item adjustments are refused, in line with ECFIF_suporta_desc_item_pos answering 0
// below.
int ECFIF_acresc_item_pos(int, const char *) { return nao_oferecida(); }
int ECFIF_desc_item_pos(int, const char *) { return nao_oferecida(); }
int ECFIF_canc_desconto(const char *) { return nao_oferecida(); }
int ECFIF_cancela(const char *) { return nao_oferecida(); }
int ECFIF_copia_de_cnf_vinculado(void) { return nao_oferecida(); }

// Every file entry goes through sem_arquivo, so its output count reads 0 alongside the refusal.
int ECFIF_mfd_em_arq_por_coo_com_refer(const char *, int *saida, const char *, const char *) {
  return sem_arquivo(saida);
}
int ECFIF_mfd_em_arq_por_coo(const char *, int *saida, const char *) { return sem_arquivo(saida); }
int ECFIF_mfd_em_arq_por_data(const char *, int *saida, const char *) { return sem_arquivo(saida); }
int ECFIF_mf_em_arq_por_data(const char *, int *saida, const char *, int) { return sem_arquivo(saida); }
int ECFIF_mf_em_arq_por_reducao(const char *, int *saida, const char *, int) { return sem_arquivo(saida); }

// The cheque entries answer R_SEM_CHEQUE, a code apart from ECFIF_NAO_SUPORTADO.
int ECFCHQ_cancela_cheque(void) { return R_SEM_CHEQUE; }
int ECFCHQ_usa_verso_cheque(const char *, const char *) { return R_SEM_CHEQUE; }
int ECFCHQ_imprime_verso_cheque(const char *, const char *, const char *) { return R_SEM_CHEQUE; }
// The reader's buffer and its size are not written; only R_SEM_CMC7 comes back.
int ECFIF_le_cmc7(char *, int) { return R_SEM_CMC7; }

// Adding to an item is answered with 1 and no printer call.
int ECFIF_pode_acres_item(void) { return 1; }
// Reading data before the reduction answers 1, while reading the reduction record itself answers
// 0, matching ECFIF_le_rz's refusal.
int ECFIF_pode_ler_dados_antes_da_rz(void) {
  log(LOG_ENTRADA, "ECFIF_pode_ler_dados_antes_da_rz()");
  return 1;
}
int ECFIF_pode_ler_rz(void) {
  log(LOG_ENTRADA, "ECFIF_pode_ler_rz()");
  return 0;
}

// Each of these returns 0 at once, ignoring its arguments and sending nothing to the printer.
int ECFIF_identifica_consumidor(int, const char *) { return 0; }
int ECFIF_suporta_id_consumidor(void) { return 0; }
int ECFIF_linha_marcacao(int) { return 0; }
int ECFIF_tem_doc_autent(void) { return 0; }
int ECFIF_mf_estat(void) { return 0; }
int ECFIF_mf_dia_livre(void) { return 0; }
int ECFIF_pode_canc_anterior(void) { return 0; }
int ECFIF_consiste_linha(const char *) { return 0; }
int ECFIF_pode_desc_item(void) { return 0; }
int ECFIF_suporta_desc_item_pos(void) { return 0; }
int ECFIF_guarda_subtotal(const char *) { return 0; }
int ECFIF_troco(const char *) { return 0; }
int ECFIF_cabecalho(void) { return 0; }
int ECFIF_sensores_ok(void) { return 0; }

}  // extern "C"
