// Spreading a discount or surcharge on the subtotal over the items: each item takes its share of the ratio
// of the amount to the subtotal, and what rounding leaves goes to the items of the largest totalizer, then to
// any item.
#include <cstring>

#include "documento.h"

namespace ktrcb {

namespace {

bool fora_do_rateio(const uint8_t *registro) {
  const int t = registro[item::kTotalizador];
  return (registro[item::kFlags] & 0x01) != 0 || (t >= tot::kDescontos && t <= tot::kAcrescimos);
}

// The smaller of the two into valor.
void limita(uint8_t *valor, const uint8_t *limite) {
  if (compara8(valor, limite) > 0) std::memcpy(valor, limite, kTamValor);
}

void aplica(uint8_t *registro, const uint8_t *parte, uint8_t *resta, bool desconto) {
  const int t = registro[item::kTotalizador];
  if (desconto) {
    if (t <= tot::kUltimoTributado) soma8_em(tot_doc(tot::kDescontos), parte);
    subtrai8_em(subtotal(), parte);
    subtrai8_em(tot_doc(t), parte);
    soma8_em(registro + item::kDesconto, parte);
  } else {
    if (t <= tot::kUltimoTributado) soma8_em(im(img::kGtf), parte);
    soma8_em(subtotal(), parte);
    soma8_em(tot_doc(t), parte);
    soma8_em(registro + item::kAcrescimo, parte);
  }
  subtrai8_em(resta, parte);
}

// The totalizer among 0-14 and 18-40 with the largest document amount, the first one on ties.
int maior_totalizador() {
  int maior = 0;
  for (int t = 1; t <= tot::kCnf + 19; ++t) {
    if (t >= tot::kDescontos && t <= tot::kAcrescimos) continue;
    if (compara8(tot_doc(t), tot_doc(maior)) > 0) maior = t;
  }
  return maior;
}

// Walks the items of the totalizer (every one with -1): a discount takes from each the smaller of its net value
// and what remains, a surcharge gives all that remains to the first.
void caminha(int totalizador, uint8_t *resta, bool desconto) {
  const int n = itens_com_registro();
  for (int i = 0; i < n && nao_zero8(resta) != 0; ++i) {
    uint8_t *registro = registro_item(i);
    if (fora_do_rateio(registro) || (totalizador >= 0 && registro[item::kTotalizador] != totalizador)) continue;
    uint8_t parte[kTamValor];
    std::memcpy(parte, resta, kTamValor);
    if (desconto) {
      uint8_t liq[kTamValor];
      valor_liquido(registro, liq);
      limita(parte, liq);
    }
    aplica(registro, parte, resta, desconto);
  }
}

}  // namespace

bool rateia(const uint8_t *valor, bool desconto) {
  uint8_t razao[kTamValor];
  bcd_divide(razao, valor, subtotal(), kTamValor);
  uint8_t resta[kTamValor];
  std::memcpy(resta, valor, kTamValor);
  const int n = itens_com_registro();
  for (int i = 0; i < n && nao_zero8(resta) != 0; ++i) {
    uint8_t *registro = registro_item(i);
    if (fora_do_rateio(registro)) continue;
    uint8_t liq[kTamValor];
    valor_liquido(registro, liq);
    if (nao_zero8(liq) == 0) continue;
    uint8_t parte[kTamValor];
    bcd_multiplica(parte, liq, razao, kTamValor, 1);
    if (desconto) {
      limita(parte, tot_doc(registro[item::kTotalizador]));
      limita(parte, resta);
      limita(parte, subtotal());
    } else {
      limita(parte, resta);
    }
    aplica(registro, parte, resta, desconto);
  }
  if (nao_zero8(resta) != 0) caminha(maior_totalizador(), resta, desconto);
  if (nao_zero8(resta) != 0) caminha(-1, resta, desconto);
  return nao_zero8(resta) == 0;
}

}  // namespace ktrcb
