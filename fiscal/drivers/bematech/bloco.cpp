// The persistent block published through ECFIF_nvmem, its store operations, the replay code and the
// COO-of-day file.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "bematech_internal.h"
#include "fpcomum_exporta.h"

namespace bema {

namespace {

Bloco g_bloco;
int32_t g_repeticao = REP_NADA;

using fpcomum::copia_limitado;

}  // namespace

Bloco &bloco() { return g_bloco; }

void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

void zera_repeticao() { g_repeticao = REP_NADA; }
void marca_repeticao(int32_t codigo) { g_repeticao = codigo; }
int32_t codigo_repeticao() { return g_repeticao; }

void guarda_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                 const char *preco, const char *tributo) {
  Item &item = g_bloco.item;
  copia_limitado(item.codigo, codigo, 17);
  copia_limitado(item.descricao, descricao, 200);
  copia_limitado(item.quantidade, quantidade, 7);
  copia_limitado(item.unidade, unidade, 3);
  copia_limitado(item.preco, preco, 14);
  copia_limitado(item.tributo, tributo, 3);
  marca_alterado();
}

void guarda_pagamento(uint32_t forma, const char *valor, const char *texto1, const char *texto2) {
  g_bloco.pag_forma = forma;
  copia_limitado(g_bloco.pag_valor, valor, 14);
  copia_limitado(g_bloco.pag_texto1, texto1, 48);
  copia_limitado(g_bloco.pag_texto2, texto2, 48);
  marca_alterado();
}

void registra_pagamento(uint32_t forma, const char *nome, const char *valor) {
  while (g_bloco.n_pagamentos >= kMaxPagamentos) {
    std::memmove(&g_bloco.pagamentos[0], &g_bloco.pagamentos[1], sizeof(Pagamento) * (kMaxPagamentos - 1));
    --g_bloco.n_pagamentos;
  }
  Pagamento &p = g_bloco.pagamentos[g_bloco.n_pagamentos];
  std::memset(&p, 0, sizeof p);
  p.forma = forma;
  copia_limitado(p.nome, nome, 16);
  copia_limitado(p.valor, valor, 14);
  if (abre_porta() == 0) {
    char coo[16];
    if (le_coo(coo) == 0) copia_limitado(p.coo, coo, 9);
  }
  ++g_bloco.n_pagamentos;
  marca_alterado();
}

void limpa_descritivos() {
  fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(g_bloco.descritivo), 4);
}

int le_coo(char *coo) {
  char texto[32];
  std::memset(texto, 0, sizeof texto);
  int r;
  if (mp4200()) {
    FnTexto numero;
    r = pega_funcao(&numero, S_NUMERO_CUPOM_CV0909, "Bematech_FI_NumeroCupomCV0909");
    if (r == 0) r = mapeia_resultado(numero(texto), "Bematech_FI_NumeroCupomCV0909");
    texto[9] = '\0';
  } else {
    FnTexto numero;
    r = pega_funcao(&numero, S_NUMERO_CUPOM, "Bematech_FI_NumeroCupom");
    if (r == 0) r = mapeia_resultado(numero(texto), "Bematech_FI_NumeroCupom");
    texto[6] = '\0';
  }
  if (r != 0) return r;
  std::strcpy(coo, texto);
  return 0;
}

int grava_coo_inicial(int incremento) {
  int r = abre_porta();
  char coo[16] = "";
  if (r == 0) r = le_coo(coo);
  if (r != 0) {
    log(LOG_RESULTADO, "gr(%s)=%d.", kArquivoCoo, r);
    return r;
  }
  uint64_t valor = 0;
  for (const char *p = coo; *p >= '0' && *p <= '9'; ++p) valor = valor * 10 + static_cast<uint64_t>(*p - '0');
  return fpcomum::grava_coo_inicial(driver, valor, incremento);
}

void garante_coo_inicial() { fpcomum::garante_coo_inicial(driver); }

int le_de_arquivo_coo_inicial(char *texto) { return fpcomum::le_coo_inicial(driver, texto); }

}  // namespace bema

using namespace bema;

FPCOMUM_DEFINE_BLOCO(g_bloco)
FPCOMUM_DEFINE_LINHAS(driver, g_bloco.publicidade, g_bloco.descritivo)

extern "C" {

void ECFBEMAT2_limpa_linhas(void *linhas, int n) {
  fpcomum::limpa_linhas(driver, static_cast<uint8_t *>(linhas), n);
}

void ECFBEMAT2_grava_coo_do_proximo_dia(void) { grava_coo_inicial(2); }

}  // extern "C"
