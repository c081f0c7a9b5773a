// The persistent block published through ECFIF_nvmem, the replay code and ECFIF_repete, the start-up options,
// the block's line slots and consumer fields, and the COO-of-day file.
#include <cstring>

#include "daruma_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

// The block persisted for the framework. kCampos, ECFIF_repete and the line macros all reach into
// it.
Bloco g_bloco;
// Code of the operation ECFIF_repete replays. It is REP_NADA when there is none, and only
// marca_repeticao and zera_repeticao change it.
int32_t g_repeticao = REP_NADA;
// The initial values are positional, so the field order of Opcoes decides which option starts at
// 233 and which at 2.
Opcoes g_opcoes = {0, 0, 0, 0, 0, 0, 0, 0, 233, 0, 0, 2, 0};

constexpr const char kPrefixo[] = "ECFDARUMA_";

// Options given by name alone. The names in kNumeros end in "=" and take a number after it.
constexpr fpcomum::Opcao kBandeiras[] = {
    {"ACERTA_RELOGIO", &g_opcoes.acerta_relogio},
    {"GAVETA_FECHADA", &g_opcoes.gaveta_fechada},
    {"REGITEM_1LINHA", &g_opcoes.regitem_1linha},
    {"PROIBE_CODBAR", &g_opcoes.proibe_codbar},
};

constexpr fpcomum::Opcao kNumeros[] = {
    {"FILTRA_CARACTER=", &g_opcoes.filtra_caracter},
    {"MAXIMO_DE_ITENS=", &g_opcoes.maximo_de_itens},
    {"MAXPERDA_DESCR_ITEM=", &g_opcoes.maxperda_descr_item},
    {"MULTIPLIC=", &g_opcoes.multiplic},
    {"PAPEL=", &g_opcoes.papel},
    {"TAMMAX_DESCR_ITEM=", &g_opcoes.tammax_descr_item},
    {"TIPO_CODBAR=", &g_opcoes.tipo_codbar},
    {"ALTURA_CODBAR=", &g_opcoes.altura_codbar},
    {"LARGURA_CODBAR=", &g_opcoes.largura_codbar},
};

// The item entry again with the kept arguments, copied first: the entry stores them in the same fields again.
int repete_registra_item() {
  const ArgsItem a = g_bloco.args_item;
  return ECFDARUMA2_registra_item(a.codigo, a.descricao, a.quantidade, a.unidade, a.preco, a.tributo);
}

// The 32-bit fields sit unaligned in the packed block: written by value.
void poe_posicao_item(int32_t item) { g_bloco.posicao_item = item; }
void poe_tipo_cnf(int32_t tipo) { g_bloco.forma_cnf = tipo; }
void poe_forma(uint32_t forma) { g_bloco.args_pagamento.forma = static_cast<int32_t>(forma); }

}  // namespace

// The shared code reaches the block only through these pointers and setters. Moving a field in
// Bloco therefore needs its entry here to follow.
const fpcomum::CamposDoBloco kCampos = {
    g_bloco.publicidade, &g_bloco.documento_aberto, &g_bloco.situacao_jornada, g_bloco.valor_operacao, 12, &poe_posicao_item,
    &poe_tipo_cnf,
    {g_bloco.args_item.codigo, g_bloco.args_item.descricao, g_bloco.args_item.quantidade, g_bloco.args_item.unidade,
     g_bloco.args_item.preco, g_bloco.args_item.tributo},
    &poe_forma, g_bloco.args_pagamento.valor, g_bloco.args_pagamento.texto1, g_bloco.args_pagamento.texto2, 48};

Bloco &bloco() { return g_bloco; }

// Sets the changed flag in ECFIF_nvmem so that the block is saved again.
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

void muda_documento(uint8_t documento) { fpcomum::muda_documento(driver, kCampos, documento); }
void muda_jornada(uint8_t situacao) { fpcomum::muda_jornada(driver, kCampos, situacao); }

// Clears the payment count and the open document and closes the day, all before flagging the
// change.
void marca_dia_fechado() {
  g_bloco.qtd_pagamentos = 0;
  g_bloco.documento_aberto = DOC_NENHUM;
  g_bloco.situacao_jornada = DIA_FECHADO;
  marca_alterado();
}

// True only inside an open non-fiscal document whose kind is a withdrawal or a supply.
bool movimento_de_caixa() {
  return g_bloco.documento_aberto == DOC_CNF && (g_bloco.forma_cnf == CNF_SANGRIA || g_bloco.forma_cnf == CNF_SUPRIMENTO);
}

void limpa_consumidor() { fpcomum::limpa_consumidor(driver); }

void zera_repeticao() { g_repeticao = REP_NADA; }
void marca_repeticao(int32_t codigo) { g_repeticao = codigo; }
int32_t codigo_repeticao() { return g_repeticao; }

Opcoes &opcoes() { return g_opcoes; }

// Information 26 is read into 7 bytes. A connection or read failure logs and returns before the
// file is written.
int grava_coo_inicial(int incremento) {
  int r = conecta();
  char texto[8] = "";
  if (r == 0) r = le_informacao(texto, 7, 26, -1);
  if (r != 0) {
    log(LOG_RESULTADO, "gr(%s)=%d.", kArquivoCoo, r);
    return r;
  }
  return fpcomum::grava_coo_inicial(driver, numero(texto), incremento);
}

void confere_coo_inicial() { fpcomum::garante_coo_inicial(driver); }

int le_coo_inicial(char *texto) { return fpcomum::le_coo_inicial(driver, texto); }

}  // namespace daruma

using namespace daruma;

FPCOMUM_DEFINE_BLOCO(g_bloco)
FPCOMUM_DEFINE_LINHAS(driver, g_bloco.publicidade, g_bloco.descritivas)

extern "C" {

// Both tables are passed with their element counts, computed from the arrays so that adding an
// entry needs no other change.
int ECFIF_tratou_argumento(const char *argumento) {
  return fpcomum::trata_argumento(argumento, kPrefixo, kBandeiras, sizeof kBandeiras / sizeof kBandeiras[0], kNumeros,
                                  sizeof kNumeros / sizeof kNumeros[0]);
}

int ECFIF_repete(void) {
  const Bloco &b = g_bloco;
  // The positional order of DadosDeRepeticao; the last entry is passed as nullptr.
  const fpcomum::DadosDeRepeticao r = {b.tipo_relatorio, b.posicao_item, static_cast<uint32_t>(b.forma_cnf),
                                       b.valor_operacao, static_cast<uint32_t>(b.args_pagamento.forma),
                                       b.args_pagamento.valor, b.args_pagamento.texto1, b.args_pagamento.texto2,
                                       &ECFDARUMA2_cnfcd_segunda_via, &repete_registra_item, nullptr};
  return fpcomum::repete(codigo_repeticao(), r);
}

}  // extern "C"
