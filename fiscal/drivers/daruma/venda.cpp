// The sale receipt: opening with the consumer, items with their description and unit (checked against the item
// number when the framework's answer leaves doubt), the rounding mode and the item limits.
#include <cstdio>
#include <cstring>

#include "daruma_internal.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

constexpr int kPrimeiraLinha = 29;
// Code field width, 14 characters in both layouts: copied and fitted in the one-line layout,
// zero-filled and right-aligned in the other.
constexpr int kTamCodigo = 14;
// Fallback for ECFIF_max_itens_anteriores when the configured maximum is not in 1..999.
constexpr int kMaxItens = 999;

// True when any descriptive slot has usada nonzero; a single used slot rules out the one-line
// layout in envia_item.
bool tem_descritivas() {
  for (const Linha &l : bloco().descritivas) {
    if (l.usada != 0) return true;
  }
  return false;
}

// Results after which the item may have been printed: the item number tells.
bool duvidoso(int r) { return r == 11 || r == 12 || r == 37 || r == 40 || r == 71; }
// Results of a lost link: the item is sent again unless its number moved.
bool sem_ligacao(int r) { return r == 39 || r == 41 || r == 43; }

// Unit fallback order: the caller's unit, unless it is null, empty or so_letras gives nonzero;
// then the configured ECFDARUMA2_unidade_do_item if so_letras gives 0 for it; else "UN".
void unidade_do_item(char *saida, const char *unidade) {
  const char *u = unidade;
  if (u == nullptr || u[0] == '\0' || fpcomum::so_letras(u) != 0) {
    u = fpcomum::so_letras(ECFDARUMA2_unidade_do_item) == 0 ? ECFDARUMA2_unidade_do_item : "UN";
  }
  // Always exactly three characters plus NUL, so saida needs 4 bytes: "KG" becomes "KG " and
  // "LITRO" becomes "LIT".
  std::snprintf(saida, 4, "%-3.3s", u);
}

// A null text counts as length 0, so the length sum in envia_item needs no null checks.
int32_t tamanho(const char *texto) { return texto != nullptr ? static_cast<int32_t>(std::strlen(texto)) : 0; }

// The item to the framework; descricao is already cut to the longest description allowed.
int envia_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
               const char *preco, int casas, const char *tributo) {
  const int32_t cols = colunas();
  // Rejected before anything is configured, so a bad price leaves the framework settings
  // untouched.
  if (cols <= 0 || tamanho(preco) >= 9) return FALHA_ARGUMENTO;
  char c[32], d[fpcomum::kMaxDescricao + 1], q[16], p[16], u[8], t[8];
  // The one-line layout is used only when the option is set and no descriptive slot is in use.
  if (opcoes().regitem_1linha != 0 && !tem_descritivas()) {
    // Estimated printed width: every field, the price twice, and 7 more; e.g. code 13, description
    // 20, quantity 4, unit 2, price 5, tax 2 give 13+20+4+2+10+2+7 = 58.
    int32_t comprimento = tamanho(codigo) + tamanho(descricao) + tamanho(quantidade) + tamanho(unidade) +
                          2 * tamanho(preco) + tamanho(tributo) + 7;
    const int32_t perda = opcoes().maxperda_descr_item;
    // The allowed loss counts only when it is positive, the line overflows and the description is
    // longer than the loss; with 48 columns and a loss of 10, 58 becomes 48 and fits.
    if (perda > 0 && comprimento > cols && perda < tamanho(descricao)) comprimento -= perda;
    log(LOG_ENTRADA, "regitem_1linha=%d;%d.", static_cast<int>(comprimento), static_cast<int>(cols));
    // "04" only when the estimate fits the columns; a line that is still too long gets "00".
    configura("ECF\\CF\\TamanhoMinimoDescricao", comprimento > cols ? "00" : "04");
    fpcomum::copia_texto_ajustado(c, codigo, kTamCodigo);
    fpcomum::copia_texto_ajustado(d, descricao, fpcomum::kMaxDescricao);
  } else {
    configura("ECF\\CF\\TamanhoMinimoDescricao", "00");
    char *cursor = c;
    // Null code is sent as an all-zero field, filled to the full 14 characters.
    fpcomum::formata_campo(&cursor, codigo != nullptr ? codigo : "",
                           fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO, kTamCodigo, 0);
    fpcomum::monta_descricao(driver, d, descricao, reinterpret_cast<const uint8_t *>(bloco().descritivas), 4,
                             kPrimeiraLinha, true);
  }
  char digitos_q[24];
  // Quantity is reduced to what numero reads from it, written as plain decimal digits, then
  // formatted as 8 wide with 3 decimals.
  std::snprintf(digitos_q, sizeof digitos_q, "%llu", static_cast<unsigned long long>(numero(quantidade)));
  // Either formatting failure returns FALHA_ARGUMENTO before the framework is called.
  if (formata_quantia(q, digitos_q, 8, 3) != 0 || formata_quantia(p, preco, 8, casas) != 0) return FALHA_ARGUMENTO;
  unidade_do_item(u, unidade);
  fpcomum::copia_texto_ajustado(t, tributo, 5);
  log(LOG_ENTRADA, "iCFVenderSemDesc_ECF_Daruma(%s;%s;%s;%s;%s;%s)...", t, q, p, c, u, d);
  // Argument order is tax, quantity, price, code, unit, description, not the order envia_item
  // receives them in.
  return chama(fn::CFVenderSemDesc, static_cast<const char *>(t), static_cast<const char *>(q),
               static_cast<const char *>(p), static_cast<const char *>(c), static_cast<const char *>(u),
               static_cast<const char *>(d));
}

// Called only after a successful send, so a failed item keeps its descriptive lines for the
// resend.
void limpa_descritivas() { fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(bloco().descritivas), 4); }

// A doubtful result settled by the item number: 0 when it moved on from antes, else the result (also when the
// number cannot be read).
int pelo_numero_do_item(int r, int antes) {
  // The count is read again and compared with antes: 5 then 6 gives 0; 5 then 5, or a failed read,
  // returns r unchanged.
  int depois = 0;
  if (le_numero_de_itens(&depois) != 0) return r;
  if (depois == antes) return r;
  log(LOG_RESULTADO, "RegItLib: tratando como sucesso.");
  return 0;
}

// Flow: reject a zero price, scale it, record the item count, clamp the description, connect and
// send. Doubtful results are settled by the count. Lost-link results check the count first; if it
// is unchanged, one more connect and send follows. Any other failure is returned as is.
int registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                  const char *preco, const char *tributo) {
  if (numero(preco) == 0) return FALHA_ARGUMENTO;
  char escalado[24];
  int casas = 2;
  int r = escala_valor(Uso::item, preco, escalado, sizeof escalado, &casas);
  if (r != 0) return r;
  int antes = 0;
  // Without this count a doubtful answer could not be settled, so a failed read aborts before
  // sending.
  r = le_numero_de_itens(&antes);
  if (r != 0) return r;
  log(LOG_RESULTADO, "RegItLib: %d antes.", antes);
  // valor_na_faixa gets bounds 29 and kMaxDescricao for the option and writes into it before it is
  // read below.
  fpcomum::valor_na_faixa(&opcoes().tammax_descr_item, fpcomum::kMaxDescricao, 29, fpcomum::kMaxDescricao,
                          &opcoes().tammax_descr_item);
  const int32_t tammax = opcoes().tammax_descr_item;
  log(LOG_ENTRADA, "tammax_descr=%d.", static_cast<int>(tammax));
  char cortada[fpcomum::kMaxDescricao + 1];
  // Cut once, so the first send and the resend carry identical text.
  fpcomum::copia_texto_ajustado(cortada, descricao, tammax);
  r = conecta();
  if (r == 0) r = envia_item(codigo, cortada, quantidade, unidade, escalado, casas, tributo);
  if (r == 0) {
    limpa_descritivas();
    return 0;
  }
  if (duvidoso(r)) return pelo_numero_do_item(r, antes);
  if (!sem_ligacao(r)) return r;
  int depois = 0;
  if (le_numero_de_itens(&depois) != 0) return r;
  // A count that moved means the item was printed despite the lost link; sending it again would
  // register it twice.
  if (depois != antes) {
    log(LOG_RESULTADO, "RegItLib: tratando como sucesso.");
    return 0;
  }
  // Only one resend; a second lost-link result is returned as a failure.
  r = conecta();
  if (r == 0) r = envia_item(codigo, cortada, quantidade, unidade, escalado, casas, tributo);
  if (r == 0) {
    limpa_descritivas();
    return 0;
  }
  return duvidoso(r) ? pelo_numero_do_item(r, antes) : r;
}

}  // namespace

// The mode lives in the option by reference, so changes persist. On model 4 with a link, character
// 165 sets it: '1' gives 1, any other character gives 3; a failed read keeps the option. Values
// outside 1..3 become 3 without configuring. Returns mode minus one, 0..2.
int multiplicacao(int *forcado) {
  int32_t &modo = opcoes().multiplic;
  const bool ligado = conecta() == 0;
  if (ligado && modelo() == 4) {
    char c = '\0';
    if (le_caractere(165, &c) == 0) modo = c == '1' ? 1 : 3;
  }
  if (modo == 1 || modo == 2 || modo == 3) {
    // Mode 1 truncates ("T"); modes 2 and 3 round ("A"); set only when the link is up.
    if (ligado) configura("ECF\\ArredondarTruncar", modo == 1 ? "T" : "A");
  } else {
    modo = 3;
  }
  *forcado = modo;
  return modo - 1;
}

}  // namespace daruma

using namespace daruma;

extern "C" {

// A null document opens with the framework's default opening instead of the consumer fields.
int ECFDARUMA2_inicia_cf(const char *documento, const char *nome, const char *endereco) {
  log(LOG_ENTRADA, "inicia_cf(%s,%s,%s)...", ou_null(documento), ou_null(nome), ou_null(endereco));
  zera_repeticao();
  int r = conecta();
  if (r == 0) {
    Consumidor c;
    fpcomum::formata_consumidor(c.documento, c.nome, c.endereco, documento, nome, endereco);
    if (documento != nullptr) {
      log(LOG_ENTRADA, "iCFAbrir_ECF_Daruma(%s;%s;%s)...", c.documento, c.nome, c.endereco);
      r = chama(fn::CFAbrir, static_cast<const char *>(c.documento), static_cast<const char *>(c.nome),
                static_cast<const char *>(c.endereco));
    } else {
      log(LOG_ENTRADA, "iCFAbrirPadrao_ECF_Daruma()...");
      r = chama(fn::CFAbrirPadrao);
    }
    // A failure other than a lost link is accepted when the printer already reports a receipt
    // open, in payment or closing.
    if (r != 0 && !falha_de_ligacao(r)) {
      const int estado = le_estado();
      if (estado == ECFIF_ESTADO_CUPOM || estado == ECFIF_ESTADO_CUPOM_PAGAMENTO || estado == kEstadoCupomFechando) {
        log(LOG_RESULTADO, "inicia_cf()=%d, tratado como OK.", r);
        r = 0;
      }
    }
    // The block's operation value and payments are reset only on success, so a failed opening
    // leaves the previous state stored.
    if (r == 0) {
      limpa_consumidor();
      Bloco &b = bloco();
      b.valor_operacao[0] = '\0';
      std::memset(b.pagamentos, 0, sizeof b.pagamentos);
      b.qtd_pagamentos = 0;
      b.situacao_jornada = DIA_ABERTO;
      b.documento_aberto = DOC_CUPOM;
      marca_alterado();
    }
  }
  log(LOG_RESULTADO, "inicia_cf()=%d.", r);
  // Any failure marks the opening for repetition; zera_repeticao above clears an earlier mark.
  if (r != 0) marca_repeticao(REP_INICIO_VENDA);
  return r;
}

int ECFIF_inicio_venda(void) { return fpcomum::inicio_venda(driver, &ECFDARUMA2_inicia_cf); }

int ECFDARUMA2_registra_item(const char *codigo, const char *descricao, const char *quantidade,
                             const char *unidade, const char *preco, const char *tributo) {
  log(LOG_ENTRADA, "registra_item(%s,%s,%s,%s,%s,%s)...", ou_null(codigo), ou_null(descricao), ou_null(quantidade),
      ou_null(unidade), ou_null(preco), ou_null(tributo));
  zera_repeticao();
  // The item is stored before the attempt, so it is kept whatever the result.
  fpcomum::guarda_item(driver, kCampos, codigo, descricao, quantidade, unidade, preco, tributo);
  const int r = registra_item(codigo, descricao, quantidade, unidade, preco, tributo);
  log(LOG_RESULTADO, "registra_item(%s,%s,%s,%s,%s,%s)=%d.", ou_null(codigo), ou_null(descricao), ou_null(quantidade),
      ou_null(unidade), ou_null(preco), ou_null(tributo), r);
  if (r != 0) marca_repeticao(REP_REGISTRA_ITEM);
  return r;
}

int ECFIF_max_itens_anteriores(void) {
  int32_t maximo = opcoes().maximo_de_itens;
  // Examples: 0 gives 999, 1000 gives 999, 500 stays 500.
  if (maximo <= 0 || maximo >= 1000) maximo = kMaxItens;
  log(LOG_RESULTADO, "max_itens_anteriores()=%d.", static_cast<int>(maximo));
  return maximo;
}

int ECFIF_suporta_desc_item_pos(void) {
  log(LOG_RESULTADO, "suporta_desc_item_pos()=%d.", 1);
  return 1;
}

int ECFIF_pode_desc_item(void) { return fpcomum::pode_desc_item(driver); }

int ECFIF_pode_acres_item(void) { return fpcomum::pode_acres_item(driver); }

}  // extern "C"
