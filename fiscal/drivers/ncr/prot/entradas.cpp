// The exported entries of the documents, the version and the management report: each one line over the NCR
// command layer, and the entries that answer without printer traffic.
#include "ncr_comum.h"
#include "pvcharset.h"
#include "pvecfif.h"
#include "pvfpncrprot.h"

using namespace ncr;

namespace {
// Exposes the C entry points the application calls for sales, non-fiscal documents, reports and
// capability queries. Most entries forward their arguments to the ncr command layer and return
// that layer's status code. Some pick a variant with a fixed first argument: 0 for a discount and
// 1 for a surcharge in ajuste_item and ajuste_subtotal, false for a sale and true for a non-fiscal
// document in fim_venda. The unsupported entries return ECFIF_NAO_SUPORTADO and the cheque-back
// entries return this 61, all with no command sent. Descriptive and advertising lines are stored
// in NCRLOCAL_d.comum rather than printed.
constexpr int kChequeSemVerso = 61;  // the cheque operations this printer does not offer
}  // namespace

extern "C" {

int ECFIF_le_estado_do_ecf(uint8_t *estado) { return le_estado_do_ecf(estado); }

int ECFIF_abre(void) { return abre(); }
int ECFIF_abre_com_relat(void) { return abre_com_relat(); }
int ECFIF_abre_gaveta(void) { return abre_gaveta(); }
int ECFIF_verifica(void) { return verifica(); }

int ECFIF_inicio_venda(void) { return inicio_venda(); }

// The text is only logged. The sale opens exactly as ECFIF_inicio_venda does, and that code is
// logged and returned.
int ECFIF_inic_venda_txt(const char *texto) {
  log(LOG_ENTRADA, "inic_venda_txt(%s)...", ou_null(texto));
  const int r = ECFIF_inicio_venda();
  log(LOG_RESULTADO, "inic_venda_txt()=%d.", r);
  return r;
}

int ECFNCR_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *texto7, const char *valor) {
  return registra_item(codigo, descricao, quantidade, unidade, preco, texto7, valor);
}

int ECFIF_desconto_item(const char *valor) { return desconto_item(valor); }
// ajuste_item's first argument picks the kind: 0 here for a discount at the item position, 1 in
// the next entry for a surcharge.
int ECFIF_desc_item_pos(int item, const char *valor) { return ajuste_item(0, item, valor); }
int ECFIF_acresc_item_pos(int item, const char *valor) { return ajuste_item(1, item, valor); }
// Only the discount checks for a null value, answering ECFIF_ERRO_ARGUMENTO before any command.
// The surcharge entries pass a null value on to ajuste_subtotal.
int ECFIF_desconto_subtot(const char *valor) {
  return valor == nullptr ? ECFIF_ERRO_ARGUMENTO : ajuste_subtotal(0, valor);
}
int ECFNCR_acres_subtot(const char *valor) { return ajuste_subtotal(1, valor); }
// The ECFIF name for the subtotal surcharge goes through the ECFNCR entry, so both names share one
// path.
int ECFIF_acresc_subtot(const char *valor) { return ECFNCR_acres_subtot(valor); }
int ECFIF_imprime_total(const char *texto) { return imprime_total(texto); }

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  return forma_de_pagamento(forma, valor, texto1, texto2);
}

// Both names close the coupon through fim_venda with false. ECFIF_fim_cnf below passes true for
// the non-fiscal document.
int ECFIF_fim_venda(void) { return fim_venda(false); }
int ECFNCR_fecha_cupom(void) { return fim_venda(false); }

int ECFIF_canc_it_posic(unsigned int item) { return canc_it_posic(item); }
int ECFIF_canc_anterior(void) { return canc_anterior(); }
int ECFIF_canc_cupom(void) { return canc_cupom(); }

// Logs both the entry and the result, then answers ECFIF_NAO_SUPORTADO without sending anything.
int ECFIF_canc_desconto(const char *texto) {
  log(LOG_ENTRADA, "canc_desconto(%s)...", ou_null(texto));
  log(LOG_RESULTADO, "canc_desconto()=%d.", ECFIF_NAO_SUPORTADO);
  return ECFIF_NAO_SUPORTADO;
}

// Unlike canc_desconto, only the entry is logged, not the result.
int ECFIF_cancela(const char *texto) {
  log(LOG_ENTRADA, "cancela(%s)", ou_null(texto));
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_inicia_cnf(unsigned int totalizador) { return inicia_cnf(totalizador); }
int ECFIF_registra_em_cnf(unsigned int totalizador, const char *valor) { return registra_em_cnf(totalizador, valor); }
// A non-fiscal document is closed by the same fim_venda as a sale, with true as its flag.
int ECFIF_fim_cnf(void) { return fim_venda(true); }
int ECFIF_cnf_vinculado(void) { return cnf_vinculado(); }
int ECFNCR_cnfcd_abertura(int n, int m) { return cnfcd_abertura(n, m); }
int ECFIF_fim_cnf_vinc(void) { return fim_cnf_vinc(); }
int ECFIF_copia_de_cnf_vinculado(void) { return copia_de_cnf_vinculado(); }
int ECFNCR_cnfcd_reimpressao(void) { return cnfcd_reimpressao(); }
int ECFNCR_cnfcd_segunda_via(void) { return cnfcd_segunda_via(); }

int ECFIF_id_aplicacao(const char *texto) { return id_aplicacao(texto); }
int ECFIF_identifica_consumidor(int campo, const char *texto) { return identifica_consumidor(campo, texto); }
// Reports consumer identification as supported with a fixed 1.
int ECFIF_suporta_id_consumidor(void) { return 1; }

// The line is not printed here. It is kept in the four-line descriptive area of the shared block,
// and the call answers 0 in every case.
int ECFIF_descritivo(int linha, const char *texto) {
  log(LOG_ENTRADA, "descritivo(%d,%s)", linha, ou_null(texto));
  guarda_linha(reinterpret_cast<char *>(NCRLOCAL_d.comum.descritivas), 4, linha, texto);
  return 0;
}

// Same as descritivo, but into the eight-line advertising area.
int ECFIF_publicit(int linha, const char *texto) {
  log(LOG_ENTRADA, "publicit(%d,%s)", linha, ou_null(texto));
  guarda_linha(reinterpret_cast<char *>(NCRLOCAL_d.comum.publicit), 8, linha, texto);
  return 0;
}

// Each entry built on fixa hands it the entry's name and a fixed value (ECFIF_NAO_SUPORTADO, 0, 1,
// 200 or -1 below) and returns what fixa returns. final_nao_icms logs by hand instead and returns
// ECFIF_NAO_SUPORTADO.
int ECFIF_inicio_nao_icms(void) { return fixa("inicio_nao_icms", ECFIF_NAO_SUPORTADO); }
int ECFIF_final_nao_icms(void) {
  log(LOG_ENTRADA, "final_nao_icms()...");
  log(LOG_RESULTADO, "final_nao_icms()=%d.", ECFIF_NAO_SUPORTADO);
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_troco(const char *) { return fixa("troco", 0); }
int ECFIF_guarda_subtotal(const char *) { return fixa("guarda_subtotal", 0); }
int ECFIF_tem_doc_autent(void) { return fixa("tem_doc_autent", 0); }
int ECFIF_sensores_ok(void) { return fixa("sensores_ok", 0); }
int ECFIF_cabecalho(void) { return fixa("cabecalho", 0); }
int ECFIF_consiste_linha(const char *) { return fixa("consiste_linha", 0); }
int ECFIF_linha_marcacao(int) { return fixa("linha_marcacao", 0); }
int ECFIF_pode_canc_anterior(void) { return fixa("pode_canc_anterior", 0); }
int ECFIF_pode_desc_item(void) { return fixa("pode_desc_item", 0); }
int ECFIF_pode_acres_item(void) { return fixa("pode_acres_item", 0); }
int ECFIF_suporta_desc_item_pos(void) { return fixa("suporta_desc_item_pos", 1); }
int ECFIF_pode_ler_rz(void) { return fixa("pode_ler_rz", 1); }
int ECFIF_pode_ler_dados_antes_da_rz(void) { return fixa("pode_ler_dados_antes_da_rz", 1); }
int ECFIF_max_itens_anteriores(void) { return fixa("max_itens_anteriores", 200); }
int ECFIF_modo_multiplicacao(void) { return fixa("modo_multiplicacao", -1); }

// Logs only the result, not the entry, and answers 999 items.
int ECFIF_maximo_de_itens(void) {
  constexpr int kMaximo = 999;
  log(LOG_RESULTADO, "maximo_de_itens()=%d.", kMaximo);
  return kMaximo;
}

// Delegated to Z8859_filtra_carac from the charset module, whose result is returned as is.
int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }

int ECFIF_mf_estat(void) { return fixa("mf_estat", 0); }
int ECFIF_mf_aborta_leitura(void) { return fixa("mf_aborta_leitura", ECFIF_NAO_SUPORTADO); }

// The three cheque entries log their arguments and return 61, kChequeSemVerso, with nothing sent.
int ECFCHQ_cancela_cheque(void) {
  log(LOG_ENTRADA, "cancela_cheque()");
  return kChequeSemVerso;
}

int ECFCHQ_usa_verso_cheque(const char *texto1, const char *texto2) {
  log(LOG_ENTRADA, "usa_verso_cheque(%s,%s)", ou_null(texto1), ou_null(texto2));
  return kChequeSemVerso;
}

int ECFCHQ_imprime_verso_cheque(const char *texto1, const char *texto2, const char *texto3) {
  log(LOG_ENTRADA, "imprime_verso_cheque(%s,%s,%s)", ou_null(texto1), ou_null(texto2), ou_null(texto3));
  return kChequeSemVerso;
}

int ECFIF_versao(void) { return versao(); }
int ECFIF_apenas_versao(void) { return apenas_versao(); }
int ECFIF_abre_relatorio(void) { return abre_relatorio(); }
int ECFIF_c85_abrir_relatorio(int tipo) { return c85_abrir_relatorio(tipo); }
int ECFIF_fim_relat(void) { return fim_relat(); }
// Answers 1 without printer traffic, logging both the entry and the result.
int ECFIF_tem_relger(void) {
  log(LOG_ENTRADA, "tem_relger()...");
  log(LOG_RESULTADO, "tem_relger()=%d.", 1);
  return 1;
}

// monta_uma_linha's first argument is 0 for a normal line. The result is logged after the call.
int ECFIF_imprime_linha(const char *texto) {
  const int r = monta_uma_linha(0, texto);
  log(LOG_FORNECEDOR, "imprime_linha(%s)=%d.", ou_null(texto), r);
  return r;
}

// Passes 1 to monta_uma_linha for an expanded line. It is otherwise the same as imprime_linha.
int ECFIF_imprime_expandido(const char *texto) {
  const int r = monta_uma_linha(1, texto);
  log(LOG_FORNECEDOR, "imprime_linha(%s)=%d.", ou_null(texto), r);
  return r;
}

}  // extern "C"
