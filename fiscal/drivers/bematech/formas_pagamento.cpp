// The name programmed at one position of the printer's payment-form table, read afresh at every call.
#include <cstdio>
#include <cstring>

#include "venda_internal.h"

namespace bema {

namespace {

// The fixed-width tables of the first-generation and MFD printers.
struct TabelaFixa {
  // The vendor function that returns the whole table as one text.
  Funcao funcao;
  // Count of valid positions; indices from 0 up to this value minus 1 are accepted.
  int posicoes;
  // Bytes from the start of one entry to the next, used as the stride.
  int tam_entrada;
};

constexpr int kNome = 16;
// Returned for an index outside the table or past the table's last field.
constexpr int kForaDaTabela = 19;

// Reads the whole table on each call and takes the entry at tam_entrada times indice; MFD index 3
// starts at byte 138. A blank in either of the first two bytes gives an empty name with success.
// Otherwise up to 16 characters pass through ECFIF_ajusta_carac, so nome needs 17 bytes.
int nome_da_tabela_fixa(const TabelaFixa &t, int indice, char *nome) {
  if (indice < 0 || indice >= t.posicoes) return kForaDaTabela;
  FnTexto verifica;
  int r = pega_funcao(&verifica, t.funcao.slot, t.funcao.nome);
  if (r != 0) return r;
  // The first-generation table takes 50 times 58, which is 2900 bytes; the MFD table takes 20
  // times 46, which is 920.
  char tabela[3032];  // room for the 50 entries of the first-generation table
  std::memset(tabela, 0, sizeof tabela);
  r = mapeia_resultado(verifica(tabela), t.funcao.nome);
  if (r != 0) return r;
  const char *entrada = tabela + t.tam_entrada * indice;
  if (entrada[0] == ' ' || entrada[1] == ' ') {
    nome[0] = '\0';
    return 0;
  }
  int i = 0;
  for (; i < kNome && entrada[i] != '\0'; ++i) {
    nome[i] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(entrada[i])));
  }
  nome[i] = '\0';
  return 0;
}

// Field 2 x indice of the comma-separated table, as the printer sent it.
int nome_da_tabela_cv0909(int indice, char *nome) {
  nome[0] = '\0';
  if (indice < 0 || indice >= kFormasCV0909) return kForaDaTabela;
  char tabela[kTamTabelaFormasCV0909];
  const int r = le_tabela_formas_cv0909(tabela);
  if (r != 0) return r;
  const char *p = tabela;
  // Skips 2 x indice commas: index 2 skips four and lands on the fifth field. Reaching the end
  // first gives kForaDaTabela.
  for (int virgulas = 0; virgulas < 2 * indice; ++p) {
    if (*p == '\0') return kForaDaTabela;
    if (*p == ',') ++virgulas;
  }
  int i = 0;
  // The name stops at a comma, at the end of the text or at 16 characters, and its bytes are
  // copied without conversion.
  for (; i < kNome && p[i] != '\0' && p[i] != ','; ++i) nome[i] = p[i];
  nome[i] = '\0';
  log(LOG_ENTRADA, "le_forpg,194:[%s].", nome);
  return 0;
}

}  // namespace

int le_tabela_formas_cv0909(char *tabela) {
  FnTexto le;
  int r = pega_funcao(&le, S_TABELA_FORMAS_PAGAMENTO, "Bematech_FI_TabelaFormasPagamento");
  if (r != 0) return r;
  // The buffer is zeroed and its last byte forced to 0, so a table that fills it is still
  // terminated. The mapped vendor result is returned even when it failed.
  std::memset(tabela, 0, kTamTabelaFormasCV0909);
  r = mapeia_resultado(le(tabela), "Bematech_FI_TabelaFormasPagamento");
  tabela[kTamTabelaFormasCV0909 - 1] = '\0';
  return r;
}

}  // namespace bema

using namespace bema;

// The index is 0-based. On the MP-4200 family a failure also empties the name; the other groups
// may leave it as it was.
extern "C" int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  if (nome == nullptr) return FALHA_ARGUMENTO;
  char prefixo[32];
  std::snprintf(prefixo, sizeof prefixo, "le_fpg(%d):", indice);
  int r = abre_porta();
  if (r == 0) {
    if (primeira_geracao()) {
      r = nome_da_tabela_fixa({{S_VERIFICA_FORMAS_PAGAMENTO, "Bematech_FI_VerificaFormasPagamento"}, 50, 58}, indice,
                              nome);
    } else if (mp4200()) {
      r = nome_da_tabela_cv0909(indice, nome);
      if (r != 0) nome[0] = '\0';
    } else {
      r = nome_da_tabela_fixa({{S_VERIFICA_FORMAS_PAGAMENTO_MFD, "Bematech_FI_VerificaFormasPagamentoMFD"}, 20, 46},
                              indice, nome);
    }
  }
  if (r == 0) {
    log(LOG_RESULTADO, "%s [%s]", prefixo, nome[0] != '\0' ? nome : "(null)");
  } else {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
  }
  return r;
}
