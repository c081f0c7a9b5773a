// ECFIF_repete's table, the same in every driver of the template: each replay code runs its entry point again
// through the exported name, with the arguments the driver kept in its block.
#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

using namespace repeticao;

// Maps a replay code to the entry point it repeats, taking its arguments from the block's
// DadosDeRepeticao. The second copy of a linked receipt and the item registration go through r's
// own functions. The subtotal and total calls are replayed with nullptr. A code not in the switch
// goes to r.outra, or gives 0 when no such handler is set.
int repete(int32_t codigo, const DadosDeRepeticao &r) {
  switch (codigo) {
    case REP_ABRE: return ECFIF_abre();
    case REP_ABRE_COM_RELAT: return ECFIF_abre_com_relat();
    case REP_C85_ABRIR_RELATORIO: return ECFIF_c85_abrir_relatorio(r.tipo_relatorio);
    case REP_ABRE_GAVETA: return ECFIF_abre_gaveta();
    case REP_CANC_CUPOM: return ECFIF_canc_cupom();
    case REP_CANC_ANTERIOR: return ECFIF_canc_anterior();
    case REP_CANC_IT_POSIC: return ECFIF_canc_it_posic(static_cast<unsigned>(r.posicao_item));
    case REP_DESC_ITEM_POS: return ECFIF_desc_item_pos(r.posicao_item, r.valor_operacao);
    case REP_ACRESC_ITEM_POS: return ECFIF_acresc_item_pos(r.posicao_item, r.valor_operacao);
    case REP_DESCONTO_SUBTOT: return ECFIF_desconto_subtot(r.valor_operacao);
    case REP_ACRESC_SUBTOT: return ECFIF_acresc_subtot(r.valor_operacao);
    case REP_CNF_VINCULADO: return ECFIF_cnf_vinculado();
    case REP_COPIA_DE_CNF_VINCULADO: return ECFIF_copia_de_cnf_vinculado();
    case REP_CNFCD_SEGUNDA_VIA: return r.segunda_via();
    case REP_FIM_CNF: return ECFIF_fim_cnf();
    case REP_FIM_CNF_VINC: return ECFIF_fim_cnf_vinc();
    case REP_FIM_RELAT: return ECFIF_fim_relat();
    case REP_FIM_VENDA: return ECFIF_fim_venda();
    case REP_FORMA_DE_PAGAMENTO: return ECFIF_forma_de_pagamento(r.forma, r.valor_pagamento, r.texto1, r.texto2);
    case REP_GUARDA_SUBTOTAL: return ECFIF_guarda_subtotal(nullptr);
    case REP_IMPRIME_TOTAL: return ECFIF_imprime_total(nullptr);
    case REP_INICIA_CNF: return ECFIF_inicia_cnf(r.tipo_cnf);
    case REP_INICIO_VENDA: return ECFIF_inicio_venda();
    case REP_LE_FABRICACAO: return ECFIF_le_fabricacao();
    case REP_LE_RELOGIO: return ECFIF_le_relogio();
    case REP_LEITURA_X: return ECFIF_leitura_x();
    case REP_LEITURA_X_COM_RELAT: return ECFIF_leitura_x_com_relat();
    case REP_REGISTRA_EM_CNF: return ECFIF_registra_em_cnf(r.tipo_cnf, r.valor_operacao);
    case REP_REGISTRA_ITEM: return r.registra_item();
    case REP_REDUCAO_Z: return ECFIF_reducao_z();
    case REP_REDUCAO_Z_COM_RELAT: return ECFIF_reducao_z_com_relat();
    case REP_VERSAO: return ECFIF_versao();
    default: return r.outra != nullptr ? r.outra(codigo) : 0;
  }
}

}  // namespace fpcomum
