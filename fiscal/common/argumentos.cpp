// The entries of the drivers that keep their arguments in the persistent block for ECFIF_repete, and the block's
// document and day.
#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

using namespace repeticao;

namespace {
// The block is marked as changed only when the stored value really differs, so setting an equal
// value marks nothing.
void muda(const Driver &d, uint8_t *campo, uint8_t valor) {
  if (*campo != valor) {
    *campo = valor;
    d.marca_alterado();
  }
}
}  // namespace

void muda_documento(const Driver &d, const CamposDoBloco &b, uint8_t documento) {
  muda(d, b.documento_aberto, documento);
}

void muda_jornada(const Driver &d, const CamposDoBloco &b, uint8_t situacao) { muda(d, b.situacao_jornada, situacao); }

// A nonzero result is only logged; callers carry on as if it were 0.
void limpa_consumidor(const Driver &d) {
  const int r = ECFIF_identifica_consumidor(0, nullptr);
  if (r != 0) log(d.bit_resultado, "identifica_consumidor()=%d, tratado como OK.", r);
}

// Eight publicidade lines are cleared, the operation value is emptied and the open document is set
// to 0, then the block is marked once.
void limpa_fechamento(const Driver &d, const CamposDoBloco &b) {
  limpa_linhas(d, static_cast<uint8_t *>(b.publicidade), 8);
  b.valor_operacao[0] = '\0';
  *b.documento_aberto = 0;
  d.marca_alterado();
}

// Each argument is cut to its field width: code 14, quantity 7, unit 3, price tam_valor and tax 3,
// with the description at kMaxDescricao.
void guarda_item(const Driver &d, const CamposDoBloco &b, const char *codigo, const char *descricao,
                 const char *quantidade, const char *unidade, const char *preco, const char *tributo) {
  copia_limitado(b.item[0], codigo, 14);
  copia_limitado(b.item[1], descricao, kMaxDescricao);
  copia_limitado(b.item[2], quantidade, 7);
  copia_limitado(b.item[3], unidade, 3);
  copia_limitado(b.item[4], preco, b.tam_valor);
  copia_limitado(b.item[5], tributo, 3);
  d.marca_alterado();
}

// The arguments are stored and the block marked before the driver is called, so they are already
// in the block if the call fails and the repetition code is set.
int ajuste_de_item(const Driver &d, const CamposDoBloco &b, const char *nome, int32_t repeticao, int item,
                   const char *valor, bool desconto, int (*ajusta)(int, const char *, bool)) {
  log(d.bit_entrada, "%s(%d,%s)...", nome, item, ou_null(valor));
  d.zera_repeticao();
  b.poe_posicao_item(item);
  copia_limitado(b.valor_operacao, valor, b.tam_valor);
  d.marca_alterado();
  const int r = ajusta(item, valor, desconto);
  log(d.bit_resultado, "%s()=%d.", nome, r);
  // A zero result leaves the repetition as zera_repeticao set it at the start.
  if (r != 0) d.marca_repeticao(repeticao);
  return r;
}

int ajuste_de_subtotal(const Driver &d, const CamposDoBloco &b, const char *nome, int32_t repeticao, const char *valor,
                       bool desconto, int (*ajusta)(const char *, bool)) {
  log(d.bit_entrada, "%s(%s)...", nome, ou_null(valor));
  d.zera_repeticao();
  copia_limitado(b.valor_operacao, valor, b.tam_valor);
  d.marca_alterado();
  const int r = ajusta(valor, desconto);
  log(d.bit_resultado, "%s(%s)=%d.", nome, ou_null(valor), r);
  if (r != 0) d.marca_repeticao(repeticao);
  return r;
}

// Same order as the adjustments: store the form, value and texts, mark the block, call, then set
// REP_FORMA_DE_PAGAMENTO only on failure.
int forma_de_pagamento(const Driver &d, const CamposDoBloco &b, unsigned forma, const char *valor, const char *texto1,
                       const char *texto2, int (*paga)(unsigned, const char *, const char *, const char *)) {
  log(d.bit_entrada, "forma_de_pagamento(%u,%s,%s,%s)...", forma, ou_null(valor), ou_null(texto1), ou_null(texto2));
  d.zera_repeticao();
  b.poe_forma(forma);
  copia_limitado(b.valor_pagamento, valor, b.tam_valor);
  copia_limitado(b.texto1, texto1, b.tam_texto);
  copia_limitado(b.texto2, texto2, b.tam_texto);
  d.marca_alterado();
  const int r = paga(forma, valor, texto1, texto2);
  log(d.bit_resultado, "forma_de_pagamento()=%d.", r);
  if (r != 0) d.marca_repeticao(REP_FORMA_DE_PAGAMENTO);
  return r;
}

int inicia_cnf(const Driver &d, const CamposDoBloco &b, unsigned tipo, bool (*de_caixa)(int32_t), int (*abre)(),
               void (*reinicia)()) {
  log(d.bit_entrada, "inicia_cnf(%u)...", tipo);
  d.zera_repeticao();
  b.poe_tipo_cnf(static_cast<int32_t>(tipo));
  d.marca_alterado();
  int r = 0;
  // Types for which de_caixa is true skip abre, and r stays 0.
  if (!de_caixa(static_cast<int32_t>(tipo))) r = abre();
  // The consumer is cleared and reinicia called only when the document opened, or needed no
  // opening.
  if (r == 0) {
    limpa_consumidor(d);
    reinicia();
  }
  log(d.bit_resultado, "inicia_cnf(%u)=%d.", tipo, r);
  if (r != 0) d.marca_repeticao(REP_INICIA_CNF);
  return r;
}

int registra_em_cnf(const Driver &d, const CamposDoBloco &b, unsigned tipo, const char *valor,
                    int (*registra)(unsigned, const char *)) {
  log(d.bit_entrada, "registra_em_cnf(%u,%s)...", tipo, ou_null(valor));
  d.zera_repeticao();
  b.poe_tipo_cnf(static_cast<int32_t>(tipo));
  copia_limitado(b.valor_operacao, valor, b.tam_valor);
  d.marca_alterado();
  const int r = registra(tipo, valor);
  log(d.bit_resultado, "registra_em_cnf()=%d.", r);
  if (r != 0) d.marca_repeticao(REP_REGISTRA_EM_CNF);
  return r;
}

}  // namespace fpcomum
