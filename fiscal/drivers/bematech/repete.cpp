// ECFIF_repete: runs the entry point of the pending replay code again, through its exported name, with the
// arguments kept in the persistent block. Each replayable entry adds its case here.
#include "venda_internal.h"

using namespace bema;

extern "C" int ECFIF_repete(void) {
  switch (codigo_repeticao()) {
    case REP_ABRE: return ECFIF_abre();
    case REP_ABRE_COM_RELAT: return ECFIF_abre_com_relat();
    case REP_ABRE_GAVETA: return ECFIF_abre_gaveta();
    case REP_LE_RELOGIO: return ECFIF_le_relogio();
    case REP_LEITURA_X: return ECFIF_leitura_x();
    case REP_LEITURA_X_COM_RELAT: return ECFIF_leitura_x_com_relat();
    case REP_LEITURA_X_PELA_SERIAL: return ECFBEMAT2_leitura_x_pela_serial();
    case REP_REDUCAO_Z: return ECFIF_reducao_z();
    case REP_REDUCAO_Z_COM_RELAT: return ECFIF_reducao_z_com_relat();
    case REP_VERSAO: return ECFIF_versao();
    case REP_CANC_CUPOM: return ECFIF_canc_cupom();
    case REP_CANC_ANTERIOR: return ECFIF_canc_anterior();
    case REP_CANC_IT_POSIC: return ECFIF_canc_it_posic(static_cast<unsigned>(bloco().item_posicao));
    case REP_DESC_ITEM_POS: return ECFIF_desc_item_pos(bloco().item_posicao, bloco().valor);
    case REP_ACRESC_ITEM_POS: return ECFIF_acresc_item_pos(bloco().item_posicao, bloco().valor);
    case REP_DESCONTO_SUBTOT: return ECFIF_desconto_subtot(bloco().valor);
    case REP_ACRESC_SUBTOT: return ECFIF_acresc_subtot(bloco().valor);
    case REP_FIM_VENDA: return ECFIF_fim_venda();
    case REP_FORMA_DE_PAGAMENTO:
      return ECFIF_forma_de_pagamento(bloco().pag_forma, bloco().pag_valor, bloco().pag_texto1, bloco().pag_texto2);
    case REP_GUARDA_SUBTOTAL: return ECFIF_guarda_subtotal(nullptr);
    case REP_IMPRIME_TOTAL: return ECFIF_imprime_total(nullptr);
    case REP_INICIO_VENDA: return ECFIF_inicio_venda();
    case REP_REGISTRA_EM_CNF: return ECFIF_registra_em_cnf(bloco().totalizador, bloco().valor);
    case REP_REGISTRA_ITEM: return repete_registra_item();
    case REP_LE_FABRICACAO: return ECFIF_le_fabricacao();
    case REP_C85_ABRIR_RELATORIO: return ECFIF_c85_abrir_relatorio(bloco().tipo_relatorio);
    case REP_CNF_VINCULADO: return ECFIF_cnf_vinculado();
    case REP_COPIA_DE_CNF_VINCULADO: return ECFIF_copia_de_cnf_vinculado();
    case REP_CNFCD_SEGUNDA_VIA: return ECFBEMAT2_cnfcd_segunda_via();
    case REP_FIM_CNF: return ECFIF_fim_cnf();
    case REP_FIM_CNF_VINC: return ECFIF_fim_cnf_vinc();
    case REP_FIM_RELAT: return ECFIF_fim_relat();
    case REP_INICIA_CNF: return ECFIF_inicia_cnf(bloco().totalizador);
    default: return 0;
  }
}
