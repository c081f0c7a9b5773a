// The sale receipt up to its subtotal: opening, items, discounts and surcharges on single items, item
// cancellation, the item query and the subtotal line. Every refusal leaves the image as it was: the line is
// read and checked before anything is printed or booked.
#include <cstring>

#include "documento.h"

namespace ktrcb {

namespace {

// The item count stops at 0xFFFF.
constexpr int kMaxContagemItens = 0xFFFF;

// Items registered and adjustments: the amount, the totalizer and, for the items, their record.
struct Ajuste {
  // The line as copied, with its length and the amount and totalizer parsed from it.
  char linha[kMaxColunas + 1];
  int n;
  LinhaTributada lida;
};

// Reads an adjustment line: its last column must be blank and becomes the marca.
bool le_ajuste(const char *argumento, char marca, Ajuste &a) {
  // The line needs at least 4 columns and a blank last column. The mark replaces that blank only
  // after parsing succeeds, so the printed line ends in '-', '+' or 'C'.
  a.n = copia_linha(argumento, a.linha);
  if (a.n < 4 || a.linha[a.n - 1] != ' ' || !le_linha_tributada(a.linha, a.n, im(img::kAliquotas), a.lida)) {
    return false;
  }
  a.linha[a.n - 1] = marca;
  return true;
}

// With the block byte set, adjustments on totalizers 10 and 11 are refused.
bool bloqueado_iss(int totalizador) { return *im(img::kBloqueioIss) != 0 && (totalizador == 10 || totalizador == 11); }

// The record of the last item registered, when it has one.
uint8_t *registro_ultimo_item() {
  // Returns null when there are no items, or when the count has gone past kMaxItens and the last
  // item got no record.
  const int n = quantos_itens();
  return n >= 1 && n <= img::kMaxItens ? registro_item(n - 1) : nullptr;
}

// After every booked line: the stored description lines and the pending subtotal line go, and the amount is
// remembered.
void depois_de_lancar(const uint8_t *valor) {
  limpa_linhas_descricao();
  limpa_subtotal_pendente();
  lembra_valor(valor);
  guarda_valor_lido(valor);
  grava_soma();
}

// An item chosen by its four-digit index: 0, or the refusal.
int escolhe_item(Cursor &argumento, int &indice) {
  // The index is zero-based and must name an existing recorded item. A cancelled item, marked by
  // flag bit 0, is refused.
  if (!argumento.quatro_digitos(indice)) return KTRCB_ARGUMENTO_INVALIDO;
  if (indice >= img::kMaxItens || indice >= quantos_itens()) return KTRCB_NUMERO_INVALIDO;
  return (registro_item(indice)[item::kFlags] & 0x01) != 0 ? KTRCB_ITEM_CANCELADO : KTRCB_OK;
}

// Items and discounts are allowed only in a receipt whose subtotal line has not yet been printed.
bool itens_abertos() { return estado() == est::kCupom && *im(img::kSubtotalImpresso) == 0; }

}  // namespace

int cmd_abre_cupom(Cursor &) {
  const int e = estado();
  // In any stage of an open receipt the command succeeds without effect.
  if (e == est::kCupom || e == est::kTotal || e == est::kPago || e == est::kTroco) return KTRCB_OK;
  if (e != est::kDiaAberto) return KTRCB_ESTADO_INVALIDO;
  bcd_incrementa_contador(im(img::kCoo), 3);
  std::memset(im(img::kUltimoCoo), 0, 3);
  jornal::nova_chave(im(img::kData));
  bcd_incrementa_contador(im(img::kContadorCupons), 3);
  *im(img::kTipoDocumento) = kTipoCupom;
  std::memset(tot_doc(0), 0, img::kTamDocumento);
  nenhum_ultimo_item();
  define_itens(0);
  *im(img::kLinhasOImpressas) = 0;
  *im(img::kSubtotalImpresso) = 0;
  limpa_linhas_descricao();
  grava32(img::kTiqueDocumento, tique());
  atualiza_relogio();
  grava32(img::kInicioDocumento, tempo_decorrido(im(img::kRelogio)));
  muda_estado(est::kCupom);
  esquece_valor();
  cabecalho_se_devido();
  imprime_titulo("CUPOM");
  grava_soma();
  return KTRCB_OK;
}

int cmd_registra_item(Cursor &argumento) {
  const int e = estado();
  if (e != est::kCupom && e != est::kComprovante) return KTRCB_ESTADO_INVALIDO;
  const bool cupom = e == est::kCupom;
  // Once the subtotal line was printed no item joins the receipt.
  if (cupom && *im(img::kSubtotalImpresso) != 0) return KTRCB_ESTADO_INVALIDO;
  // The argument may be the caller's literal or a text it keeps for a replay: the line is built in a copy.
  char linha[kMaxColunas + 1];
  const int n = copia_linha(argumento.resto(), linha);
  // In a receipt the first four columns are blanked. Columns 0-2 later get the item number.
  if (cupom) std::memset(linha, ' ', static_cast<size_t>(n < 4 ? n : 4));
  LinhaTributada lida;
  // The last column must be ' ' or '#'. A '#' lets the item go through without stored description
  // lines and is blanked before printing.
  if (n < 4 || (linha[n - 1] != ' ' && linha[n - 1] != '#') || !le_linha_tributada(linha, n, im(img::kAliquotas), lida)) {
    return KTRCB_ARGUMENTO_INVALIDO;
  }
  if (cupom && *im(img::kLinhasG) == 0 && linha[n - 1] != '#') return KTRCB_ITEM_SEM_DESCRICAO;
  const int itens = quantos_itens();
  // A voucher takes a single line.
  if (!cupom && itens > 0) return KTRCB_NUMERO_INVALIDO;
  // A voucher's line books on its type's totalizer; an image without a voucher type takes none.
  if (!cupom && *im(img::kTipoDocumento) >= 20) return KTRCB_ESTADO_INVALIDO;
  // An untaxed line is required in a voucher and refused in a receipt.
  if ((lida.totalizador == kSemTributo) != (e == est::kComprovante)) return KTRCB_ESTADO_INVALIDO;
  // A voucher line books on kCnf plus its type, so type 2 books on tot::kCnf + 2.
  const int totalizador = cupom ? lida.totalizador : tot::kCnf + *im(img::kTipoDocumento);
  linha[n - 1] = ' ';
  if (cupom) {
    // The printed number wraps every 1000: the first item prints "001", and item 1000 prints
    // "000".
    const int numero = (itens + 1) % 1000;
    linha[0] = static_cast<char>('0' + numero / 100);
    linha[1] = static_cast<char>('0' + numero / 10 % 10);
    linha[2] = static_cast<char>('0' + numero % 10);
    // The stored description lines are printed above the item, and depois_de_lancar then clears
    // them.
    imprime_linhas_guardadas(img::kLinhasG, img::kNumLinhasG);
  }
  imprime_linha_doc(linha);
  const uint8_t *valor = lida.valor.valor;
  // Only taxed totalizers feed the grand total.
  if (totalizador <= tot::kUltimoTributado) soma8_em(im(img::kGtf), valor);
  soma8_em(subtotal(), valor);
  soma8_em(tot_doc(totalizador), valor);
  define_ultimo_item(valor, totalizador);
  // Items past kMaxItens are booked but get no record, so they cannot be discounted, cancelled or
  // queried by number.
  if (itens < img::kMaxItens) {
    uint8_t *registro = registro_item(itens);
    std::memset(registro, 0, img::kTamRegistroItem);
    std::memcpy(registro + item::kValor, valor, kTamValor);
    registro[item::kTotalizador] = static_cast<uint8_t>(totalizador);
  }
  // Items past the thousandth are counted without a record; the count stops at its largest value.
  if (itens < kMaxContagemItens) define_itens(itens + 1);
  depois_de_lancar(valor);
  return KTRCB_OK;
}

int cmd_desconto_item(Cursor &argumento) {
  if (!itens_abertos()) return KTRCB_ESTADO_INVALIDO;
  Ajuste a;
  if (!le_ajuste(argumento.resto(), '-', a)) return KTRCB_ARGUMENTO_INVALIDO;
  const int t = a.lida.totalizador;
  // The discount must be on the last item's totalizer, below that item's amount and no larger than
  // the totalizer's sum.
  if (t != totalizador_ultimo_item()) return KTRCB_ARGUMENTO_INVALIDO;
  const uint8_t *valor = a.lida.valor.valor;
  if (compara8(valor, ultimo_item()) >= 0 || compara8(valor, tot_doc(t)) > 0) return KTRCB_VALOR_EXCEDIDO;
  if (bloqueado_iss(t)) return KTRCB_ESTADO_INVALIDO;
  imprime_linha_doc(a.linha);
  // Only taxed totalizers add to the discount total.
  if (t <= tot::kUltimoTributado) soma8_em(tot_doc(tot::kDescontos), valor);
  subtrai8_em(subtotal(), valor);
  subtrai8_em(tot_doc(t), valor);
  if (uint8_t *registro = registro_ultimo_item()) soma8_em(registro + item::kDesconto, valor);
  nenhum_ultimo_item();
  depois_de_lancar(valor);
  return KTRCB_OK;
}

int cmd_acrescimo_item(Cursor &argumento) {
  // A surcharge only needs an open receipt, so unlike a discount it is still accepted after the
  // subtotal line.
  if (estado() != est::kCupom) return KTRCB_ESTADO_INVALIDO;
  Ajuste a;
  if (!le_ajuste(argumento.resto(), '+', a)) return KTRCB_ARGUMENTO_INVALIDO;
  const int t = a.lida.totalizador;
  // The line must also take the surcharge label before its amount, or it is refused.
  if (t != totalizador_ultimo_item() || !poe_rotulo(a.linha, a.lida.valor.inicio, kRotuloAcrescimo)) {
    return KTRCB_ARGUMENTO_INVALIDO;
  }
  imprime_linha_doc(a.linha);
  const uint8_t *valor = a.lida.valor.valor;
  if (t <= tot::kUltimoTributado) soma8_em(im(img::kGtf), valor);
  soma8_em(tot_doc(tot::kAcrescimos), valor);
  soma8_em(subtotal(), valor);
  soma8_em(tot_doc(t), valor);
  if (uint8_t *registro = registro_ultimo_item()) soma8_em(registro + item::kAcrescimo, valor);
  nenhum_ultimo_item();
  depois_de_lancar(valor);
  return KTRCB_OK;
}

int cmd_desconto_item_numero(Cursor &argumento) {
  if (!itens_abertos()) return KTRCB_ESTADO_INVALIDO;
  int indice = 0;
  if (const int r = escolhe_item(argumento, indice)) return r;
  uint8_t *registro = registro_item(indice);
  Ajuste a;
  if (!le_ajuste(argumento.resto(), '-', a)) return KTRCB_ARGUMENTO_INVALIDO;
  const int t = a.lida.totalizador;
  // The discount must use the chosen item's totalizer.
  if (t != registro[item::kTotalizador]) return KTRCB_ARGUMENTO_INVALIDO;
  uint8_t liq[kTamValor];
  valor_liquido(registro, liq);
  const uint8_t *valor = a.lida.valor.valor;
  // The discount is checked against the item's net value, that is its value after earlier
  // adjustments, not its gross value.
  if (compara8(valor, liq) >= 0 || compara8(valor, tot_doc(t)) > 0) return KTRCB_VALOR_EXCEDIDO;
  if (bloqueado_iss(t)) return KTRCB_ESTADO_INVALIDO;
  imprime_linha_doc(a.linha);
  if (t <= tot::kUltimoTributado) soma8_em(tot_doc(tot::kDescontos), valor);
  subtrai8_em(subtotal(), valor);
  subtrai8_em(tot_doc(t), valor);
  soma8_em(registro + item::kDesconto, valor);
  depois_de_lancar(valor);
  return KTRCB_OK;
}

int cmd_cancela_item(Cursor &argumento) {
  if (!itens_abertos()) return KTRCB_ESTADO_INVALIDO;
  int indice = 0;
  if (const int r = escolhe_item(argumento, indice)) return r;
  uint8_t *registro = registro_item(indice);
  Ajuste a;
  if (!le_ajuste(argumento.resto(), 'C', a)) return KTRCB_ARGUMENTO_INVALIDO;
  const int t = a.lida.totalizador;
  uint8_t liq[kTamValor];
  valor_liquido(registro, liq);
  // The line must repeat the item's totalizer and exactly its net value.
  if (t != registro[item::kTotalizador] || compara8(a.lida.valor.valor, liq) != 0) return KTRCB_ARGUMENTO_INVALIDO;
  const uint8_t *desconto = registro + item::kDesconto;
  const uint8_t *acrescimo = registro + item::kAcrescimo;
  // The cancellation is refused if any total would drop below zero.
  if (compara8(tot_doc(t), liq) < 0 || compara8(tot_doc(tot::kDescontos), desconto) < 0 ||
      compara8(tot_doc(tot::kAcrescimos), acrescimo) < 0) {
    return KTRCB_VALOR_EXCEDIDO;
  }
  uint8_t numero[2];
  int_para_bcd2(numero, indice + 1);
  const Campo campo_numero[] = {{kCampoNumero | 2, numero}};
  imprime_modelo(campo_numero, "!ITEM @ CANCELADO\r");
  imprime_linha_doc(a.linha);
  if (t <= tot::kUltimoTributado) {
    uint8_t bruto[kTamValor];
    // On a taxed totalizer the cancellation total gets net plus discount. With net 8.00 and
    // discount 2.00 it gains 10.00, and the discount total loses the 2.00.
    soma8(bruto, liq, desconto);
    soma8_em(tot_doc(tot::kCancelamentos), bruto);
    subtrai8_em(tot_doc(tot::kDescontos), desconto);
  }
  // The surcharge is removed on every totalizer, taxed or not.
  subtrai8_em(tot_doc(tot::kAcrescimos), acrescimo);
  subtrai8_em(subtotal(), liq);
  subtrai8_em(tot_doc(t), liq);
  nenhum_ultimo_item();
  // Flag bit 0 marks the item cancelled, and escolhe_item refuses it from then on.
  registro[item::kFlags] = 0x01;
  if (nao_zero8(desconto)) {
    const Campo campo[] = {{kCampoValor | 24, desconto}};
    imprime_modelo(campo, "Canc. Desc.:@\r");
  }
  if (nao_zero8(acrescimo)) {
    const Campo campo[] = {{kCampoValor | 24, acrescimo}};
    imprime_modelo(campo, "Canc. Acr. :@\r");
  }
  depois_de_lancar(liq);
  return KTRCB_OK;
}

int cmd_consulta_item(Cursor &argumento) {
  int indice = 0;
  if (!argumento.quatro_digitos(indice)) return KTRCB_ARGUMENTO_INVALIDO;
  if (indice >= img::kMaxItens || indice >= quantos_itens()) return KTRCB_NUMERO_INVALIDO;
  const uint8_t *registro = registro_item(indice);
  const int t = registro[item::kTotalizador];
  // The answer is 26 bytes: flags, value, discount, one totalizer byte and surcharge.
  uint8_t resposta[1 + 3 * kTamValor + 1];
  resposta[0] = registro[item::kFlags];
  std::memcpy(resposta + 1, registro + item::kValor, kTamValor);
  std::memcpy(resposta + 9, registro + item::kDesconto, kTamValor);
  // Totalizer numbers above 11 are answered two higher, so 12 answers 14.
  resposta[17] = static_cast<uint8_t>(t > 11 ? t + 2 : t);
  std::memcpy(resposta + 18, registro + item::kAcrescimo, kTamValor);
  define_resposta(resposta, sizeof resposta);
  return KTRCB_OK;
}

int cmd_pode_registrar(Cursor &) { return itens_abertos() ? KTRCB_OK : KTRCB_ESTADO_INVALIDO; }

int cmd_subtotal(Cursor &argumento) {
  // Outside a receipt the command succeeds and stores nothing.
  if (estado() != est::kCupom) return KTRCB_OK;
  char linha[kMaxColunas + 1];
  const int n = copia_linha(argumento.resto(), linha);
  ValorLido lido;
  // The line's amount must equal the current subtotal and take the label "SUBTOTAL".
  if (!le_linha_valor(linha, n, kDigitosTotal, lido) || compara8(lido.valor, subtotal()) != 0 ||
      !poe_rotulo(linha, lido.inicio, "SUBTOTAL")) {
    return KTRCB_ARGUMENTO_INVALIDO;
  }
  limpa_subtotal_pendente();
  *im(img::kTamSubtotalPendente) = static_cast<uint8_t>(n);
  *im(img::kTamSubtotalPendente + 1) = static_cast<uint8_t>(n >> 8);
  std::memcpy(im(img::kSubtotalPendente), linha, static_cast<size_t>(n));
  guarda_valor_lido(lido.valor);
  return KTRCB_OK;
}

}  // namespace ktrcb
