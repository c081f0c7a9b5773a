// The sale receipt from its subtotal to its end: adjustments on the subtotal, the total, payments, the
// change, the end of a document ('9'), the cancellation of the current document and of the previous receipt.
#include <cstring>

#include "construcao.h"
#include "dia.h"
#include "documento.h"

namespace ktrcb {

namespace {

// The form whose 16-character name is slot 19 of the form table, since forms are numbered from 1.
constexpr int kFormaAutomatica = 20;
constexpr uint8_t kValorNormal = kCampoValor | 24;     // 14 integer positions, a comma and 2 decimals
constexpr uint8_t kValorExpandido = kCampoValor | 22;  // 10 integer positions, for expanded lines
constexpr int kTamModeloLinhaValor = 60;

// The total and change lines of n columns: the template without its first 60 - n characters.
const char *cortado(const char *modelo, int n) {
  // For 48 columns the first 12 characters are skipped; at 60 or more columns nothing is cut, and
  // a cut longer than the template leaves an empty string.
  const size_t corte = n < kTamModeloLinhaValor ? static_cast<size_t>(kTamModeloLinhaValor - n) : 0;
  const size_t tam = std::strlen(modelo);
  return modelo + (corte < tam ? corte : tam);
}

// Widths not listed fall back to the shortest template; the change table below works the same way.
const char *total_expandido(int n) {
  switch (n) {
    case 42: return "!TOTAL   @\r";
    case 45: return "!TOTAL    @\r";
    case 48: return "!TOTAL     @\r";
    case 50: return "!TOTAL       @\r";
    case 56: return "!TOTAL      @\r";
    default: return "!TOTAL  @\r";
  }
}

const char *troco_expandido(int n) {
  switch (n) {
    case 42: return "!TROCO   @\r";
    case 45: return "!TROCO    @\r";
    case 48: return "!TROCO     @\r";
    case 50: return "!TROCO       @\r";
    case 56: return "!TROCO          @\r";
    default: return "!TROCO  @\r";
  }
}

// Three fields: the form number, its name and the amount, with more blanks as the width grows; 46
// columns give six blanks before the amount.
const char *linha_pagamento(int n) {
  if (n <= 41) return "@:@ @\r";
  if (n <= 44) return "@:@   @\r";
  if (n <= 47) return "@:@      @\r";
  if (n <= 49) return "@:@         @\r";
  if (n <= 55) return "@:@           @\r";
  return "@:@                 @\r";
}

// Amounts below 10^12 cents fit the expanded field.
bool cabe_expandido(const uint8_t *valor) { return valor[0] == 0 && valor[1] == 0; }

void imprime_valor(const char *modelo, uint8_t descritor, const uint8_t *valor) {
  const Campo campo[] = {{descritor, valor}};
  imprime_modelo(campo, modelo);
}

void imprime_total_normal() {
  const int n = colunas_uteis();
  // At 48 columns the dash row is 31 characters wide.
  imprime_tracos(n - 17);
  imprime_valor(cortado("                         TOTAL          @\r", n), kValorNormal, subtotal());
}

void imprime_troco_normal() {
  imprime_valor(cortado("                         TROCO          @\r", colunas_uteis()), kValorNormal, troco());
}

// The state after the total or a payment: 7 with the change once the payments cover the subtotal, else 6.
void confere_pagamento() {
  if (compara8(pago(), subtotal()) >= 0) {
    muda_estado(est::kPago);
    // Paying 2000 on a subtotal of 1250 leaves a change of 750.
    subtrai8(troco(), pago(), subtotal());
  } else {
    muda_estado(est::kTotal);
  }
}

// A line checked against a stored amount: the last three columns blank, the amount equal, the word before it.
bool le_linha_conferida(const char *argumento, const uint8_t *esperado, const char *rotulo, char *linha,
                        ValorLido &lido) {
  // Fails when the line has no amount in the expected place, when the amount differs from the
  // stored one, or when the label does not fit before it. linha receives the copied line with its
  // label.
  const int n = copia_linha(argumento, linha);
  return le_linha_valor(linha, n, kDigitosTotal, lido) && compara8(lido.valor, esperado) == 0 &&
         poe_rotulo(linha, lido.inicio, rotulo);
}

// The subtotal line of 'h', printed by the first adjustment on the subtotal under a row of dashes.
void imprime_subtotal_pendente() {
  // Runs only while a subtotal line is pending and none was printed. Its length is stored low byte
  // first and capped at the buffer size.
  if (!tem_subtotal_pendente() || *im(img::kSubtotalImpresso) != 0) return;
  int tam = *im(img::kTamSubtotalPendente) | *im(img::kTamSubtotalPendente + 1) << 8;
  if (tam > img::kTamPendente) tam = img::kTamPendente;
  char linha[img::kTamPendente + 1];
  std::memcpy(linha, im(img::kSubtotalPendente), img::kTamPendente);
  linha[tam] = '\0';
  ValorLido lido;
  // The dashes reach the start of the amount found before the last four characters, or are empty
  // when no amount is read.
  imprime_tracos(le_valor(linha, tam - 4, kDigitosTotal, lido) ? lido.inicio : 0);
  imprime_linha_doc(linha);
  *im(img::kSubtotalImpresso) = 1;
}

// An adjustment on the subtotal: the amount spread over the items, the image put back when it does not fit.
int ajusta_subtotal(char *linha, const uint8_t *valor, bool desconto) {
  // The image is saved before anything changes, so a failed spread also takes back the increase
  // added to the acréscimo total just below.
  reserva_imagem();
  lembra_valor(valor);
  if (!desconto) soma8_em(tot_doc(tot::kAcrescimos), valor);
  if (!rateia(valor, desconto)) {
    restaura_imagem();
    return KTRCB_SOMA_ERRADA;
  }
  imprime_subtotal_pendente();
  imprime_linha_doc(linha);
  nenhum_ultimo_item();
  limpa_linhas_descricao();
  limpa_subtotal_pendente();
  guarda_valor_lido(valor);
  grava_soma();
  return KTRCB_OK;
}

// Payment form 20 pays what the payments left.
void pagamento_automatico() {
  // Only when the payments fall short: the rest is printed as form 20 and added to that form's
  // total and to the paid sum, so paid equals the subtotal and the change is zero.
  if (compara8(pago(), subtotal()) < 0) {
    uint8_t resto[kTamValor];
    subtrai8(resto, subtotal(), pago());
    // The number field takes BCD, so 0x20 prints as 20.
    const uint8_t forma = 0x20;
    const Campo campos[] = {{kCampoNumero | 1, &forma},
                            {kCampoTexto | 16, im(img::kFormasPagamento + 16 * (kFormaAutomatica - 1))},
                            {kValorNormal, resto}};
    imprime_modelo(campos, linha_pagamento(colunas_uteis()));
    soma8_em(tot_doc(tot::kPagamentos + kFormaAutomatica - 1), resto);
    soma8_em(pago(), resto);
  }
  muda_estado(est::kPago);
  std::memset(troco(), 0, kTamValor);
}

// The last COO, type and subtotal are kept so that the receipt can be cancelled later. The
// document totals are then added to the day totals, and cmd_cancela_anterior later takes these
// same document totals back off.
void fim_cupom() {
  const bool cupom = em_cupom();
  if (nao_zero8(subtotal()) != 0 && cupom && *im(img::kLinhasOImpressas) == 0) {
    imprime_linhas_guardadas(img::kLinhasO, img::kNumLinhasO);
    *im(img::kLinhasOImpressas) = 1;
  }
  std::memcpy(im(img::kUltimoCoo), im(img::kCoo), 3);
  *im(img::kUltimoTipo) = *im(img::kTipoDocumento);
  std::memcpy(im(img::kUltimoSubtotal), subtotal(), kTamValor);
  if (nao_zero8(subtotal()) == 0) {
    // Everything was cancelled: the receipt cannot be cancelled again.
    soma8_em(tot_doc(tot::kCancelamentos), tot_doc(tot::kDescontos));
    std::memset(tot_doc(tot::kDescontos), 0, kTamValor);
    std::memset(tot_doc(tot::kAcrescimos), 0, kTamValor);
    std::memset(im(img::kUltimoCoo), 0, 3);
    bcd_incrementa_contador(im(img::kCfc), 2);
    // The builds up to 2.0.20 print the block for a fiscal receipt only, its value line always.
    const bool antigo = ate(Construcao::k2_0_20);
    if (cupom || !antigo) {
      jornal::corta(1);
      const char *titulo = cupom ? "CUPOM  CANCELADO" : "DOCUMENTO  CANCELADO";
      imprime_centrado(titulo, std::strlen(titulo));
      if (antigo || nao_zero8(tot_doc(tot::kCancelamentos)) != 0) {
        imprime_valor("VALOR DO CANCELAMENTO: @\r", kValorNormal, tot_doc(tot::kCancelamentos));
      }
      jornal::corta(1);
    }
  }
  imprime_rodape();
  if (cupom) {
    const uint32_t agora = tique();
    const uint32_t inicio = le32(img::kTiqueDocumento);
    // When the tick counter has wrapped past the start, the elapsed time is not added.
    if (agora >= inicio) grava32(img::kTempoCupons, le32(img::kTempoCupons) + (agora - inicio));
  }
  for (int t = 0; t < img::kTamTotalizadores; ++t) soma8_em(tot_dia(t), tot_doc(t));
  nenhum_ultimo_item();
  muda_estado(est::kDiaAberto);
  esquece_valor();
}

// Closes both a previous-receipt cancellation and a reading-type document that ends in this state,
// then returns to day open.
void fim_cancelamento() {
  jornal::corta(1);
  imprime_rodape();
  verifica_fim_intervencao();
  muda_estado(est::kDiaAberto);
  esquece_valor();
}

// A cancelled receipt or an earlier cancellation zeroes the last COO, so the same receipt cannot
// be cancelled twice.
bool pode_cancelar() {
  const int tipo = *im(img::kUltimoTipo);
  return estado() == est::kDiaAberto && bcd_nao_zero(im(img::kUltimoCoo), 3) != 0 &&
         (tipo == kTipoCupom || tipo == 98);
}

}  // namespace

// Each pass moves one state forward until a final state returns. From kCupom: total and
// confere_pagamento give kTotal or kPago, kTotal pays the rest automatically, kPago prints any
// change and gives kTroco, and kTroco ends the receipt. An unknown state gives
// KTRCB_ESTADO_INVALIDO.
int termina_documento() {
  for (;;) {
    switch (estado()) {
      case est::kRepouso:
      case est::kDiaAberto:
        return KTRCB_OK;
      case est::kCupom:
      case est::kComprovante:
        imprime_total_normal();
        confere_pagamento();
        break;
      case est::kVinculado:
        imprime_rodape();
        muda_estado(est::kDiaAberto);
        return KTRCB_OK;
      case est::kTotal:
        pagamento_automatico();
        break;
      case est::kPago:
        if (nao_zero8(troco()) != 0) imprime_troco_normal();
        muda_estado(est::kTroco);
        break;
      case est::kTroco:
        fim_cupom();
        return KTRCB_OK;
      case est::kLeitura:
      case est::kLeituraSemDia:
      case est::kInicioDia:
        fecha_leitura();
        return KTRCB_OK;
      case est::kReducao:
        fecha_reducao();
        return KTRCB_OK;
      case est::kCancelamento:
        fim_cancelamento();
        return KTRCB_OK;
      default:
        return KTRCB_ESTADO_INVALIDO;
    }
  }
}

// Only one discount is allowed, because the first adjustment sets the subtotal-printed mark. The
// last column becomes '-', and the discount must stay below the subtotal. It is refused when there
// are too many items, or when the ISS block is set and document total 10 or 11 is not zero.
int cmd_desconto_subtotal(Cursor &argumento) {
  if (estado() != est::kCupom || *im(img::kSubtotalImpresso) != 0) return KTRCB_ESTADO_INVALIDO;
  char linha[kMaxColunas + 1];
  const int n = copia_linha(argumento.resto(), linha);
  ValorLido lido;
  if (!le_linha_valor(linha, n, kDigitosItem, lido)) return KTRCB_ARGUMENTO_INVALIDO;
  linha[n - 1] = '-';
  if (compara8(lido.valor, subtotal()) >= 0) return KTRCB_VALOR_EXCEDIDO;
  const bool iss = nao_zero8(tot_doc(10)) != 0 || nao_zero8(tot_doc(11)) != 0;
  if (quantos_itens() > img::kMaxItens || (*im(img::kBloqueioIss) != 0 && iss)) return KTRCB_ESTADO_INVALIDO;
  return ajusta_subtotal(linha, lido.valor, true);
}

// Unlike the discount, this does not check the printed mark, so several increases are allowed. The
// label is placed before the amount, and the last column becomes '+'.
int cmd_acrescimo_subtotal(Cursor &argumento) {
  if (estado() != est::kCupom) return KTRCB_ESTADO_INVALIDO;
  char linha[kMaxColunas + 1];
  const int n = copia_linha(argumento.resto(), linha);
  ValorLido lido;
  if (!le_linha_valor(linha, n, kDigitosItem, lido) || !poe_rotulo(linha, lido.inicio, kRotuloAcrescimo)) {
    return KTRCB_ARGUMENTO_INVALIDO;
  }
  linha[n - 1] = '+';
  if (quantos_itens() > img::kMaxItens) return KTRCB_ESTADO_INVALIDO;
  return ajusta_subtotal(linha, lido.valor, false);
}

// Outside a receipt or a voucher this does nothing and returns OK. A voucher prints no line here.
// A receipt takes no argument for the normal line, '!' for the expanded line when the amount fits,
// or its own line, which must equal the subtotal. A zero subtotal ends the document at once.
int cmd_total(Cursor &argumento) {
  const int e = estado();
  if (e != est::kCupom && e != est::kComprovante) return KTRCB_OK;
  if (e == est::kCupom) {
    if (argumento.no_fim()) {
      imprime_total_normal();
    } else if (argumento.atual() == '!') {
      if (cabe_expandido(subtotal())) {
        imprime_valor(total_expandido(colunas_uteis()), kValorExpandido, subtotal());
      } else {
        imprime_total_normal();
      }
    } else {
      char linha[kMaxColunas + 1];
      ValorLido lido;
      if (!le_linha_conferida(argumento.resto(), subtotal(), "TOTAL", linha, lido)) return KTRCB_ARGUMENTO_INVALIDO;
      imprime_tracos(lido.inicio);
      imprime_linha_doc(linha);
      guarda_valor_lido(lido.valor);
    }
  }
  nenhum_ultimo_item();
  confere_pagamento();
  lembra_valor(im(img::kUltimoValor));
  if (nao_zero8(subtotal()) == 0) termina_documento();
  grava_soma();
  return KTRCB_OK;
}

// Ignored outside the total state. The argument starts with a form number from 01 to 20, and the
// whole argument, with column 2 blanked, is the printed line.
int cmd_pagamento(Cursor &argumento) {
  if (estado() != est::kTotal) return KTRCB_OK;
  const char *inicio = argumento.resto();
  int forma = 0;
  if (!argumento.dois_digitos(forma) || forma == 0 || forma > 20) return KTRCB_ARGUMENTO_INVALIDO;
  char linha[kMaxColunas + 1];
  const int n = copia_linha(inicio, linha);
  ValorLido lido;
  // The form number takes columns 0 and 1; the amount must start after the blank of column 2.
  if (!le_linha_valor(linha, n, kDigitosTotal, lido) || lido.inicio <= 2) return KTRCB_ARGUMENTO_INVALIDO;
  linha[2] = ' ';
  imprime_linha_doc(linha);
  imprime_linhas_guardadas(img::kLinhasG, 2);
  uint8_t *totalizador = tot_doc(tot::kPagamentos + forma - 1);
  soma8_em(totalizador, lido.valor);
  soma8_em(pago(), lido.valor);
  limpa_linhas_descricao();
  limpa_subtotal_pendente();
  if (compara8(pago(), subtotal()) >= 0) {
    muda_estado(est::kPago);
    subtrai8(troco(), pago(), subtotal());
    // The change is taken off the paying form's total: paying 2000 in form 1 on a subtotal of 1000
    // leaves form 1 at 1000.
    subtrai8_em(totalizador, troco());
  }
  lembra_valor(lido.valor);
  guarda_valor_lido(lido.valor);
  grava_soma();
  return KTRCB_OK;
}

// Ignored unless the state is paid. A zero change prints nothing in the automatic forms, and a
// line of the caller's own must state the exact change.
int cmd_troco(Cursor &argumento) {
  if (estado() != est::kPago) return KTRCB_OK;
  // The 1.1.10 build has no expanded change: '!' gives the normal line.
  if (argumento.no_fim() || (argumento.atual() == '!' && ate(Construcao::k1_1_10))) {
    if (nao_zero8(troco()) != 0) imprime_troco_normal();
  } else if (argumento.atual() == '!') {
    if (nao_zero8(troco()) != 0) {
      if (cabe_expandido(troco())) {
        imprime_valor(troco_expandido(colunas_uteis()), kValorExpandido, troco());
      } else {
        imprime_troco_normal();
      }
    }
  } else {
    char linha[kMaxColunas + 1];
    ValorLido lido;
    if (!le_linha_conferida(argumento.resto(), troco(), "TROCO", linha, lido)) return KTRCB_ARGUMENTO_INVALIDO;
    imprime_linha_doc(linha);
    lembra_valor(lido.valor);
    guarda_valor_lido(lido.valor);
  }
  muda_estado(est::kTroco);
  grava_soma();
  return KTRCB_OK;
}

int cmd_termina(Cursor &) {
  const int r = termina_documento();
  grava_soma();
  return r;
}

int cmd_cancela_documento(Cursor &) {
  const int e = estado();
  if (e == est::kDiaAberto) return KTRCB_OK;
  // Discount and acréscimo totals are skipped. Payment totals are taken off the paid sum, and
  // other non-zero totals are taken off the subtotal, with the taxed ones added to the
  // cancellations. termina_documento then runs the remaining steps, and fim_cupom prints the
  // cancelled block once the subtotal is zero.
  if (e != est::kCupom && e != est::kTotal && e != est::kPago && e != est::kTroco) return KTRCB_ESTADO_INVALIDO;
  // The builds up to 2.0.20 cancel a fiscal receipt only.
  if (ate(Construcao::k2_0_20) && !em_cupom()) return KTRCB_ESTADO_INVALIDO;
  for (int t = 0; t < img::kTamTotalizadores; ++t) {
    if (t >= tot::kDescontos && t <= tot::kAcrescimos) continue;
    uint8_t *valor = tot_doc(t);
    if (t >= tot::kPagamentos) {
      subtrai8_em(pago(), valor);
    } else if (nao_zero8(valor) != 0) {
      subtrai8_em(subtotal(), valor);
      if (t <= tot::kUltimoTributado) soma8_em(tot_doc(tot::kCancelamentos), valor);
    }
    std::memset(valor, 0, kTamValor);
  }
  limpa_subtotal_pendente();
  // With the payments taken off there is no change to give.
  std::memset(troco(), 0, kTamValor);
  const int r = termina_documento();
  grava_soma();
  return r;
}

int cmd_pode_cancelar(Cursor &) { return pode_cancelar() ? KTRCB_OK : KTRCB_ESTADO_INVALIDO; }

// The discounts are added back to the last subtotal, so the printed cancelled value is the amount
// before discount. Day totals lose each document total except cancellations, and those up to the
// discount total are added to the day's cancellations. The CFC, COO and receipt counters each
// advance by one.
int cmd_cancela_anterior(Cursor &) {
  if (!pode_cancelar()) return KTRCB_ESTADO_INVALIDO;
  muda_estado(est::kCancelamento);
  uint8_t descontos[kTamValor];
  std::memcpy(descontos, tot_doc(tot::kDescontos), kTamValor);
  soma8_em(im(img::kUltimoSubtotal), descontos);
  for (int t = 0; t < img::kTamTotalizadores; ++t) {
    if (t == tot::kCancelamentos) continue;
    subtrai8_em(tot_dia(t), tot_doc(t));
    if (t <= tot::kDescontos) soma8_em(tot_dia(tot::kCancelamentos), tot_doc(t));
  }
  bcd_incrementa_contador(im(img::kCfc), 2);
  bcd_incrementa_contador(im(img::kCoo), 3);
  bcd_incrementa_contador(im(img::kContadorCupons), 3);
  jornal::nova_chave(im(img::kData));
  cabecalho_se_devido();
  imprime_titulo("CANCELAMENTO");
  const Campo coo[] = {{kCampoNumero | 3, im(img::kUltimoCoo)}};
  imprime_modelo(coo, "\r     COO DO CUPOM CANCELADO:     @\r");
  imprime_valor("     VALOR CANCELADO: @\r", kValorNormal, im(img::kUltimoSubtotal));
  if (nao_zero8(descontos) != 0) imprime_valor("     DESCONTO       : @\r", kValorNormal, descontos);
  std::memset(im(img::kUltimoCoo), 0, 3);
  fim_cancelamento();
  grava_soma();
  return KTRCB_OK;
}

}  // namespace ktrcb
