// The persistent block published through ECFIF_nvmem, the replay code and ECFIF_repete, the start-up options,
// the block's line slots and consumer fields, and the COO-of-day file.
#include <cstring>

#include "epson_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"

namespace epson {

namespace {

// The persistent block that FPCOMUM_DEFINE_BLOCO publishes, whose fields kCampos hands to fpcomum.
Bloco g_bloco;
// Holds the code of the operation ECFIF_repete replays. REP_NADA means there is none.
int32_t g_repeticao = REP_NADA;
// The initializer follows the member order of Opcoes.
Opcoes g_opcoes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 2, 0};

constexpr const char kPrefixo[] = "ECFEPSON_";

// Arguments are matched after kPrefixo. The names ending in '=' in kNumeros take a number.
constexpr fpcomum::Opcao kBandeiras[] = {
    {"ACERTA_RELOGIO", &g_opcoes.acerta_relogio},
    {"AUTENT_POR_CIMA", &g_opcoes.autent_por_cima},
    {"ATIVA_LOG", &g_opcoes.ativa_log},
    {"ATIVA_TRANSMISSAO_SEFAZ", &g_opcoes.ativa_transmissao_sefaz},
    {"DESATIVA_CORTE_EM_DOCUMENTO", &g_opcoes.desativa_corte},
    {"GAVETA_FECHADA", &g_opcoes.gaveta_fechada},
    {"REGITEM_1LINHA", &g_opcoes.regitem_1linha},
    {"PROIBE_CODBAR", &g_opcoes.proibe_codbar},
};

constexpr fpcomum::Opcao kNumeros[] = {
    {"MAXIMO_DE_ITENS=", &g_opcoes.maximo_de_itens}, {"MULTIPLIC=", &g_opcoes.multiplic},
    {"PAPEL=", &g_opcoes.papel},                     {"TIPO_CODBAR=", &g_opcoes.tipo_codbar},
    {"ALTURA_CODBAR=", &g_opcoes.altura_codbar},     {"LARGURA_CODBAR=", &g_opcoes.largura_codbar},
};

// The current COO: the counters' first six characters, or field 1 of query (1, 1) on the SCU models.
int le_coo(uint64_t *coo) {
  int r = abre_porta();
  if (r != 0) return r;
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  if (!scu()) {
    r = le_contadores(texto);
    if (r != 0) return r;
    texto[6] = '\0';
    *coo = numero(texto);
    return 0;
  }
  r = obter_dados(1, 1, texto);
  if (r != 0) return r;
  char campo[16];
  pega_dado_coletado(campo, texto, 1, 0, 30, 9);
  *coo = numero(campo);
  return 0;
}

// The item entry again with the kept arguments, copied first: the entry stores them in the same fields again.
int repete_registra_item() {
  const ArgsItem a = g_bloco.args_item;
  return ECFEPSON2_registra_item(a.codigo, a.descricao, a.quantidade, a.unidade, a.preco, a.tributo);
}

// The 32-bit fields sit unaligned in the packed block: written by value.
void poe_posicao_item(int32_t item) { g_bloco.posicao_item = item; }
void poe_tipo_cnf(int32_t tipo) { g_bloco.tipo_cnf = tipo; }
void poe_forma(uint32_t forma) { g_bloco.args_pagamento.forma = forma; }

}  // namespace

// The fields fpcomum reads and writes in g_bloco. The 32-bit fields are reached only through the
// poe_* setters.
const fpcomum::CamposDoBloco kCampos = {
    g_bloco.publicidade, &g_bloco.documento_aberto, &g_bloco.situacao_jornada, g_bloco.valor_operacao, 13, &poe_posicao_item,
    &poe_tipo_cnf,
    {g_bloco.args_item.codigo, g_bloco.args_item.descricao, g_bloco.args_item.quantidade, g_bloco.args_item.unidade,
     g_bloco.args_item.preco, g_bloco.args_item.tributo},
    &poe_forma, g_bloco.args_pagamento.valor, g_bloco.args_pagamento.texto1, g_bloco.args_pagamento.texto2, 51};

Bloco &bloco() { return g_bloco; }

// Marks the nvmem data as changed.
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

void muda_documento(uint8_t documento) { fpcomum::muda_documento(driver, kCampos, documento); }
void muda_jornada(uint8_t situacao) { fpcomum::muda_jornada(driver, kCampos, situacao); }

// Closing the day clears both payment counts and the open document, then marks the block changed.
void marca_dia_fechado() {
  g_bloco.qtd_pagamentos_ccd = 0;
  g_bloco.qtd_pagamentos = 0;
  g_bloco.documento_aberto = DOC_NENHUM;
  g_bloco.situacao_jornada = DIA_FECHADO;
  marca_alterado();
}

void limpa_consumidor() { fpcomum::limpa_consumidor(driver); }

void zera_repeticao() { g_repeticao = REP_NADA; }
void marca_repeticao(int32_t codigo) { g_repeticao = codigo; }
int32_t codigo_repeticao() { return g_repeticao; }

Opcoes &opcoes() { return g_opcoes; }

// When the COO cannot be read, the failure is logged with the COO file name and returned, and
// nothing is written.
int grava_coo_inicial(int incremento) {
  uint64_t coo = 0;
  const int r = le_coo(&coo);
  if (r != 0) {
    log(LOG_RESULTADO, "gr(%s)=%d.", kArquivoCoo, r);
    return r;
  }
  return fpcomum::grava_coo_inicial(driver, coo, incremento);
}

void confere_coo_inicial() { fpcomum::garante_coo_inicial(driver); }

int le_coo_inicial(char *texto) { return fpcomum::le_coo_inicial(driver, texto); }

}  // namespace epson

using namespace epson;

FPCOMUM_DEFINE_BLOCO(g_bloco)
FPCOMUM_DEFINE_LINHAS(driver, g_bloco.publicidade, g_bloco.descritivas)

extern "C" {

int ECFIF_tratou_argumento(const char *argumento) {
  return fpcomum::trata_argumento(argumento, kPrefixo, kBandeiras, sizeof kBandeiras / sizeof kBandeiras[0], kNumeros,
                                  sizeof kNumeros / sizeof kNumeros[0]);
}

// Gathers what each replay may need from the block and the item and second-copy entries.
// Fpcomum::repete then acts on the last recorded code.
int ECFIF_repete(void) {
  const Bloco &b = g_bloco;
  const fpcomum::DadosDeRepeticao r = {b.tipo_relatorio, b.posicao_item, static_cast<uint32_t>(b.tipo_cnf),
                                       b.valor_operacao, static_cast<uint32_t>(b.args_pagamento.forma),
                                       b.args_pagamento.valor, b.args_pagamento.texto1, b.args_pagamento.texto2,
                                       &ECFEPSON2_cnfcd_segunda_via, &repete_registra_item, nullptr};
  return fpcomum::repete(codigo_repeticao(), r);
}

}  // extern "C"
