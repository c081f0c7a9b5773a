// The sale receipt: opening with the consumer, items with their description and unit, the rounding query, the
// item limit and the answers on item adjustments.
#include <cstdio>
#include <cstring>

#include "epson_internal.h"
#include "pvfpbase.h"

namespace epson {

namespace {

// Upper bound on items that ECFIF_max_itens_anteriores reports, and the value it substitutes when
// the configured maximum is below 1 or above 999.
constexpr int kMaxItens = 999;
// Width of the description's first line when the item is sold through the one-line path or the
// non-SCU multi-line path.
constexpr int kPrimeiraLinhaPrimeira = 36;
// First-line description width used instead of 36 when scu() is true.
constexpr int kPrimeiraLinhaScu = 37;

// A negative value makes forc() fall back to opcoes().multiplic. arredondamento sets it to 1 or 3
// once the printer answers the query.
int32_t g_forc = -1;   // not yet asked: the option
// Stays 0 until arredondamento sets it to 1 or 2. vende passes it to VenderItemAd as the last
// argument.
int32_t g_fabricacao = 0;

// When any descriptive line is still marked used, vende cannot take the one-line registration
// path.
bool tem_descritivas() {
  for (const Linha &l : bloco().descritivas) {
    if (l.usada != 0) return true;
  }
  return false;
}

// The caller's unit is used when it is non-empty and fpcomum::so_letras returns 0 for it.
// Otherwise the configured ECFEPSON2_unidade_do_item is used under the same test, and "UN" is the
// last fallback. The output is always exactly 3 characters plus the terminator, so saida needs 4
// bytes: "KG" becomes "KG " and "LITRO" becomes "LIT".
void unidade_do_item(char *saida, const char *unidade) {
  const char *u = "UN";
  if (unidade != nullptr && unidade[0] != '\0' && fpcomum::so_letras(unidade) == 0) {
    u = unidade;
  } else if (fpcomum::so_letras(ECFEPSON2_unidade_do_item) == 0) {
    u = ECFEPSON2_unidade_do_item;
  }
  std::snprintf(saida, 4, "%-3.3s", u);
}

int vende(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
          const char *preco, const char *tributo) {
  // The price is later formatted into an 8-wide field, so anything longer is refused here before
  // any buffer is filled.
  if (colunas() == 0 || std::strlen(preco) > 8) return FALHA_ARGUMENTO;
  char c[32], d[fpcomum::kMaxDescricao + 1], q[16], u[8], p[16], t[8];
  // The line count sent to the non-SCU calls is 2 unless the one-line path below lowers it to 1.
  unsigned linhas = 2;
  char *cursor = c;
  // The single-line form requires three things: the model is not SCU, the regitem_1linha option is
  // set, and no descriptive lines are pending. Pending lines could not fit on one line.
  const bool uma_linha = !scu() && opcoes().regitem_1linha != 0 && !tem_descritivas();
  if (uma_linha) {
    fpcomum::copia_texto_ajustado(c, codigo, 14);
    fpcomum::copia_texto_ajustado(d, descricao, kPrimeiraLinhaPrimeira);
    linhas = 1;
  } else {
    // A null code is formatted as an empty string. The description is merged with the 4
    // descriptive lines stored in the block, and its first line is 37 or 36 wide depending on
    // scu().
    fpcomum::formata_campo(&cursor, codigo != nullptr ? codigo : "", 7, 14, 0);
    fpcomum::monta_descricao(driver, d, descricao, reinterpret_cast<const uint8_t *>(bloco().descritivas), 4,
                             scu() ? kPrimeiraLinhaScu : kPrimeiraLinhaPrimeira, false);
  }
  fpcomum::copia_texto_ajustado(q, quantidade, 7);
  unidade_do_item(u, unidade);
  cursor = p;
  fpcomum::formata_campo(&cursor, preco, 7, 8, 0);
  fpcomum::copia_texto_ajustado(t, tributo, 3);
  // The non-SCU calls take the decimal counts as numbers, while the SCU call below takes them as
  // decimal text in tcq and tcp.
  const unsigned cq = static_cast<unsigned>(casas_quantidade()), cp = static_cast<unsigned>(casas_preco());
  if (scu()) {
    char tcq[16], tcp[16];
    std::snprintf(tcq, sizeof tcq, "%d", casas_quantidade());
    std::snprintf(tcp, sizeof tcp, "%d", casas_preco());
    // forc() values 2 and 3 select "A" here and 2 on the fbiii path. Any other value selects "T"
    // or 1.
    const char *arredonda = forc() == 2 || forc() == 3 ? "A" : "T";
    log(LOG_ENTRADA, "EPSON_SCU_Fiscal_Vender_ItemEX(%s;%s;%s;%s;%s;%s;%s;%s;%s)...", c, d, t, u, q, tcq, p, tcp,
        arredonda);
    return chama(fn::ScuVenderItem, static_cast<const char *>(c), static_cast<const char *>(d),
                 static_cast<const char *>(t), static_cast<const char *>(u), static_cast<const char *>(q),
                 static_cast<const char *>(tcq), static_cast<const char *>(p), static_cast<const char *>(tcp),
                 arredonda);
  }
  if (fbiii()) {
    const unsigned arredonda = forc() == 2 || forc() == 3 ? 2u : 1u;
    const unsigned fab = static_cast<unsigned>(fabricacao());
    log(LOG_ENTRADA, "EPSON_Fiscal_Vender_Item_AD(%s;%s;%s;%u;%s;%s;%u;%s;%u;%u;%u)...", c, d, q, cq, u, p, cp, t,
        linhas, arredonda, fab);
    return chama(fn::VenderItemAd, static_cast<const char *>(c), static_cast<const char *>(d),
                 static_cast<const char *>(q), cq, static_cast<const char *>(u), static_cast<const char *>(p), cp,
                 static_cast<const char *>(t), linhas, arredonda, fab);
  }
  log(LOG_ENTRADA, "EPSON_Fiscal_Vender_Item(%s;%s;%s;%u;%s;%s;%u;%s;%u)...", c, d, q, cq, u, p, cp, t, linhas);
  return chama(fn::VenderItem, static_cast<const char *>(c), static_cast<const char *>(d),
               static_cast<const char *>(q), cq, static_cast<const char *>(u), static_cast<const char *>(p), cp,
               static_cast<const char *>(t), linhas);
}

// Validation runs before the port is opened. A zero price, missing decimal counts that are still
// not 3 after re-reading, and a scaling failure all return before *registrado is set.
int registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                  const char *preco, const char *tributo, bool *registrado) {
  if (numero(preco) == 0) return FALHA_ARGUMENTO;
  if (casas_quantidade() == 0 || casas_preco() == 0) le_casas_decimais();
  // Only 3 decimal places for quantity are accepted, including after le_casas_decimais has
  // refreshed the counts.
  if (casas_quantidade() != 3) return FALHA_DECIMAIS;
  char escalado[24];
  int r = escala_valor(preco, escalado, sizeof escalado);
  if (r != 0) return r;
  int antes = 0;
  // The item count taken before the sale is the reference for deciding later whether the printer
  // took the item despite an error.
  r = le_numero_de_itens(&antes);
  if (r != 0) return r;
  log(LOG_RESULTADO, "RegItLib: %d antes.", antes);
  *registrado = true;
  r = abre_porta();
  if (r == 0) r = vende(codigo, descricao, quantidade, unidade, escalado, tributo);
  if (r == 0) {
    // Clearing the descriptive lines only after a plain success keeps them available for a
    // repeated attempt.
    fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(bloco().descritivas), 4);
  } else if (r == 11 || r == 12 || r == 34 || r == 37 || r == 71) {
    // The printer may have taken the item before it failed: the last item number tells.
    int depois = 0;
    // If the count cannot be re-read, the original sale error is returned unchanged.
    if (le_numero_de_itens(&depois) != 0) return r;
    if (depois != antes) {
      log(LOG_RESULTADO, "RegItLib: tratando como sucesso.");
      r = 0;
    }
  }
  return r;
}

}  // namespace

// An answer obtained from the printer takes precedence over the configured multiplic option.
int32_t forc() { return g_forc >= 0 ? g_forc : opcoes().multiplic; }

int32_t fabricacao() { return g_fabricacao; }

// On an fbiii model whose port opens, the printer is queried. An 'S' in the first character of the
// manufacturing field gives fabricacao 2, otherwise 1. An 'N' in the first character of the
// rounding field gives forc 1, otherwise 3. The return value is forc minus 1, so 0 or 2. In every
// other case fabricacao becomes 1 and forc() is used as it stands: a configured 2 returns 1, and a
// configured 5 returns 0 while *forcado receives 5.
int arredondamento(int *forcado) {
  int r = abre_porta();
  if (r == 0 && fbiii()) {
    char arredonda[64], fabricacao_[64];
    // Both buffers start as empty strings, so the log line below prints terminated text.
    std::memset(arredonda, 0, sizeof arredonda);
    std::memset(fabricacao_, 0, sizeof fabricacao_);
    r = chama(fn::ArredondaTruncaFabricacao, arredonda, fabricacao_);
    log(LOG_ENTRADA, "EPSON_Obter_Arredonda_Trunca_Fabricacao(%s,%s)=%d", arredonda, fabricacao_, r);
    if (r == 0) {
      g_fabricacao = fabricacao_[0] == 'S' ? 2 : 1;
      g_forc = arredonda[0] == 'N' ? 1 : 3;
      *forcado = g_forc;
      return g_forc - 1;
    }
  }
  g_fabricacao = 1;
  const int32_t f = forc();
  *forcado = f;
  return f >= 1 && f <= 3 ? f - 1 : 0;
}

// Empty stored fields are passed as null, so fpcomum::formata_consumidor sees them as absent
// rather than blank.
int formata_consumidor(Consumidor *saida) {
  const Consumidor &c = bloco().consumidor;
  return fpcomum::formata_consumidor(saida->documento, saida->nome, saida->endereco,
                                     c.documento[0] != '\0' ? c.documento : nullptr,
                                     c.nome[0] != '\0' ? c.nome : nullptr,
                                     c.endereco[0] != '\0' ? c.endereco : nullptr);
}

}  // namespace epson

using namespace epson;

extern "C" {

int ECFEPSON2_inicia_cf(const char *documento, const char *nome, const char *endereco) {
  log(LOG_ENTRADA, "inicia_cf(%s,%s,%s)...", ou_null(documento), ou_null(nome), ou_null(endereco));
  // The repetition mark is cleared before the attempt and set again below only if the attempt
  // fails.
  zera_repeticao();
  int r = abre_porta();
  if (r == 0) {
    Consumidor c;
    fpcomum::formata_consumidor(c.documento, c.nome, c.endereco, documento, nome, endereco);
    if (!scu()) {
      char endereco79[80], linha1[48], linha2[48], parte[48];
      char *cursor = endereco79;
      // The address is formatted to 79 characters and split into a 40-character first line and a
      // 39-character second line.
      fpcomum::formata_campo(&cursor, c.endereco, fpcomum::CAMPO_COMPLETO, 79, 0);
      fpcomum::copia_campo(parte, endereco79, 40);
      fpcomum::copia_texto_ajustado(linha1, parte, 40);
      fpcomum::copia_campo(parte, endereco79 + 40, 39);
      fpcomum::copia_texto_ajustado(linha2, parte, 39);
      // Mode 2 is used when any consumer field or either address line is non-empty, and mode 1
      // when all are empty.
      const unsigned modo =
          c.documento[0] != '\0' || c.nome[0] != '\0' || linha1[0] != '\0' || linha2[0] != '\0' ? 2u : 1u;
      log(LOG_ENTRADA, "EPSON_Fiscal_Abrir_Cupom(%s;%s;%s;%s;%u)...", c.documento, c.nome, linha1, linha2, modo);
      r = chama(fn::AbrirCupom, static_cast<const char *>(c.documento), static_cast<const char *>(c.nome),
                static_cast<const char *>(linha1), static_cast<const char *>(linha2), modo);
    } else {
      char doc[16];
      // At most 14 characters of the document are kept, with trailing blanks removed.
      fpcomum::copia_campo(doc, c.documento, static_cast<int>(strnlen(c.documento, 14)));
      fpcomum::tira_brancos_finais(doc);
      log(LOG_ENTRADA, "EPSON_SCU_Fiscal_Abrir_CupomEX(%s;%s;%s)...", doc, c.nome, c.endereco);
      r = chama(fn::ScuAbrirCupom, static_cast<const char *>(doc), static_cast<const char *>(c.nome),
                static_cast<const char *>(c.endereco));
    }
    // If the command fails but the printer is reachable and already in a receipt, payment or
    // closing state, the receipt is treated as opened.
    if (r != 0 && !falha_de_ligacao(r)) {
      const int estado = le_estado();
      if (estado == ECFIF_ESTADO_CUPOM || estado == ECFIF_ESTADO_CUPOM_PAGAMENTO || estado == kEstadoCupomFechando) {
        r = 0;
      }
    }
    if (r == 0) {
      // Consumer data and payment bookkeeping from a previous receipt are reset, and the block is
      // marked as changed so the new state persists.
      limpa_consumidor();
      Bloco &b = bloco();
      b.valor_operacao[0] = '\0';
      std::memset(b.pagamentos_ccd, 0, sizeof b.pagamentos_ccd);
      b.qtd_pagamentos_ccd = 0;
      b.qtd_pagamentos = 0;
      b.situacao_jornada = DIA_ABERTO;
      b.documento_aberto = DOC_CUPOM;
      marca_alterado();
    }
  }
  log(LOG_RESULTADO, "inicia_cf()=%d.", r);
  if (r != 0) marca_repeticao(REP_INICIO_VENDA);
  return r;
}

int ECFIF_inicio_venda(void) { return fpcomum::inicio_venda(driver, &ECFEPSON2_inicia_cf); }

int ECFEPSON2_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                            const char *preco, const char *tributo) {
  log(LOG_ENTRADA, "registra_item(%s,%s,%s,%s,%s,%s)...", ou_null(codigo), ou_null(descricao), ou_null(quantidade),
      ou_null(unidade), ou_null(preco), ou_null(tributo));
  zera_repeticao();
  // The item is stored before any validation, so it is kept even if registration fails.
  fpcomum::guarda_item(driver, kCampos, codigo, descricao, quantidade, unidade, preco, tributo);
  bool registrado = false;
  // A null price is passed as an empty string so registra_item can read it.
  const int r = registra_item(codigo, descricao, quantidade, unidade, preco != nullptr ? preco : "", tributo,
                              &registrado);
  if (registrado) {
    log(LOG_RESULTADO, "registra_item(%s,%s,%s,%s,%s,%s)=%d.", ou_null(codigo), ou_null(descricao),
        ou_null(quantidade), ou_null(unidade), ou_null(preco), ou_null(tributo), r);
  } else {
    log(LOG_RESULTADO, "registra_item()=%d.", r);
  }
  if (r != 0) marca_repeticao(REP_REGISTRA_ITEM);
  return r;
}

int ECFIF_max_itens_anteriores(void) {
  int32_t &maximo = opcoes().maximo_de_itens;
  // Out-of-range values are written back into the options. For example, 0 or 1500 both become 999
  // and remain 999 afterwards.
  if (maximo < 1 || maximo > kMaxItens) maximo = kMaxItens;
  log(LOG_RESULTADO, "max_itens_anteriores()=%d.", static_cast<int>(maximo));
  return maximo;
}

int ECFIF_suporta_desc_item_pos(void) {
  log(LOG_ENTRADA, "suporta_desc_item_pos()...");
  // Returns 1 only when the port opens and the model is fbiii or SCU.
  const int r = abre_porta() == 0 && (fbiii() || scu()) ? 1 : 0;
  log(LOG_RESULTADO, "suporta_desc_item_pos()=%d.", r);
  return r;
}

int ECFIF_pode_desc_item(void) { return fpcomum::pode_desc_item(driver); }

int ECFIF_pode_acres_item(void) { return fpcomum::pode_acres_item(driver); }

}  // extern "C"
