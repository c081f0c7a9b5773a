// Simulated vendor functions of the sale receipt: opening, items, item and subtotal adjustments,
// cancellations, and the entries of a non-fiscal receipt.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bemafiscal.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::Recusa;
using bemasim::estado;

namespace {

bool sem_porta() { return estado().porta_aberta == 0; }

// The core's answer to the call, as this library gives it.
int termina(Chamada &c, Recusa r) { return c.fim(bemasim::responde(r)); }

// The same fault-then-port order as every entry here; AbreCupom passes a null name and address.
int abre_cupom(Chamada &c, const char *doc, const char *nome, const char *endereco) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  return termina(c, simnucleo::abre_cupom(doc, nome, endereco));
}

// One item: quantity in thousandths, price in thousandths of the currency.
int vende(Chamada &c, const char *codigo, const char *descricao, const char *aliquota, int64_t quantidade,
          int64_t preco) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  return termina(c, simnucleo::vende(codigo, descricao, aliquota, quantidade, preco));
}

// The adjustment is valid only when the value parses, the mode is exactly "$" and the type starts
// with D or A, so a "%" mode is invalid here. The core still gets the call with valido false and
// decides the answer; it counts as a discount only when it is valid and starts with D.
int ajusta_item(Chamada &c, const char *item, const char *tipo, const char *modo, const char *valor) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  const int n = item != nullptr ? std::atoi(item) : 0;
  bool ok = false;
  const int64_t quantia = bemasim::decimal(valor, 2, &ok);
  const bool valido = ok && modo != nullptr && std::strcmp(modo, "$") == 0 && tipo != nullptr &&
                      (tipo[0] == 'D' || tipo[0] == 'A');
  return termina(c, simnucleo::ajusta_item(n, valido && tipo[0] == 'D', quantia, valido));
}

// A discount or surcharge on the subtotal, by money ("$") or percent ("%", hundredths of a percent); it ends
// the items.
int ajusta_subtotal(Chamada &c, const char *tipo, const char *modo, const char *valor, int fase_seguinte) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // A null type or mode is refused before the value is read.
  if (tipo == nullptr || modo == nullptr) return termina(c, Recusa::estado);
  bool ok = false;
  int64_t quantia = bemasim::decimal(valor, 2, &ok);
  // With "%", the value is hundredths of a percent of the current subtotal, truncated: a subtotal
  // of 5000 with 1000 gives 5000*1000/10000 = 500. ok is forced true here even when the text does
  // not parse.
  if (modo[0] == '%') {
    quantia = estado().subtotal * bemasim::decimal(valor, 2) / 10000;
    ok = true;
  } else if (modo[0] != '$') {
    ok = false;
  }
  // Only the first character of the type reaches the core.
  return termina(c, simnucleo::ajusta_subtotal(tipo[0], quantia, ok, fase_seguinte));
}

// Cancels the open receipt, or else the last one closed while no document followed it.
int cancela(Chamada &c, bool aberto, bool anterior, const char *coo) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // A null COO is passed as -1.
  return termina(c, simnucleo::cancela_cupom(aberto, anterior, coo == nullptr ? -1 : std::atoi(coo)));
}

int recebe_nao_fiscal(Chamada &c, const char *indice, const char *valor) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // A null index reads as 0; the amount is read with two decimals.
  const int n = indice != nullptr ? std::atoi(indice) : 0;
  bool ok = false;
  const int64_t quantia = bemasim::decimal(valor, 2, &ok);
  return termina(c, simnucleo::recebe_nao_fiscal(n, quantia, ok));
}

}  // namespace

extern "C" {

int Bematech_FI_AbreCupom(const char *cpf_cnpj) {
  Chamada c("Bematech_FI_AbreCupom");
  c.texto(cpf_cnpj);
  return abre_cupom(c, cpf_cnpj, nullptr, nullptr);
}

int Bematech_FI_AbreCupomMFD(const char *cpf_cnpj, const char *nome, const char *endereco) {
  Chamada c("Bematech_FI_AbreCupomMFD");
  c.texto(cpf_cnpj).texto(nome).texto(endereco);
  return abre_cupom(c, cpf_cnpj, nome, endereco);
}

int Bematech_FI_AbreCupomCV0909(const char *cpf_cnpj, const char *nome, const char *endereco) {
  Chamada c("Bematech_FI_AbreCupomCV0909");
  c.texto(cpf_cnpj).texto(nome).texto(endereco);
  return abre_cupom(c, cpf_cnpj, nome, endereco);
}

// Quantity "I" in whole units, "F" with three decimals; the price with casas decimals.
int Bematech_FI_VendeItem(const char *codigo, const char *descricao, const char *aliquota, const char *tipo_quantidade,
                          const char *quantidade, int casas, const char *preco, const char *tipo_desconto,
                          const char *desconto) {
  Chamada c("Bematech_FI_VendeItem");
  // Every argument is journaled before any is converted, so the journal shows the text as
  // received.
  c.texto(codigo).texto(descricao).texto(aliquota).texto(tipo_quantidade).texto(quantidade).numero(casas).texto(preco);
  c.texto(tipo_desconto).texto(desconto);
  // A null type, or any type other than F, counts as whole units.
  const bool fracionada = tipo_quantidade != nullptr && tipo_quantidade[0] == 'F';
  // Both paths give thousandths: "2" in whole units becomes 2*1000 = 2000.
  const int64_t q = fracionada ? bemasim::decimal(quantidade, 3) : bemasim::decimal(quantidade, 0) * 1000;
  // A price with two decimals is scaled by 10 to thousandths, so 150 hundredths become 1500; any
  // other casas is read with three decimals.
  const int64_t p = bemasim::decimal(preco, casas == 2 ? 2 : 3) * (casas == 2 ? 10 : 1);
  return vende(c, codigo, descricao, aliquota, q, p);
}

int Bematech_FI_VendeItemDepartamento(const char *codigo, const char *descricao, const char *aliquota,
                                      const char *preco, const char *quantidade, const char *acrescimo,
                                      const char *desconto, const char *departamento, const char *unidade) {
  Chamada c("Bematech_FI_VendeItemDepartamento");
  c.texto(codigo).texto(descricao).texto(aliquota).texto(preco).texto(quantidade).texto(acrescimo).texto(desconto);
  c.texto(departamento).texto(unidade);
  // Quantity and price are always read with three decimals; surcharge, discount, department and
  // unit only go to the journal.
  return vende(c, codigo, descricao, aliquota, bemasim::decimal(quantidade, 3), bemasim::decimal(preco, 3));
}

int Bematech_FI_VendeItemCV0909(const char *codigo, const char *descricao, const char *aliquota, const char *quantidade,
                                int casas_quantidade, const char *preco, const char *unidade, const char *casas_preco,
                                const char *arredonda) {
  Chamada c("Bematech_FI_VendeItemCV0909");
  c.texto(codigo).texto(descricao).texto(aliquota).texto(quantidade).numero(casas_quantidade).texto(preco);
  c.texto(unidade).texto(casas_preco).texto(arredonda);
  // The price is read with two decimals and scaled to thousandths; the decimal-places arguments
  // and the rounding flag only go to the journal.
  return vende(c, codigo, descricao, aliquota, bemasim::decimal(quantidade, 3), bemasim::decimal(preco, 2) * 10);
}

int Bematech_FI_AcrescimoDescontoItemMFD(const char *item, const char *tipo, const char *modo, const char *valor) {
  Chamada c("Bematech_FI_AcrescimoDescontoItemMFD");
  c.texto(item).texto(tipo).texto(modo).texto(valor);
  return ajusta_item(c, item, tipo, modo, valor);
}

int Bematech_FI_AcrescimoDescontoItemCV0909(const char *item, const char *tipo, const char *modo, const char *valor) {
  Chamada c("Bematech_FI_AcrescimoDescontoItemCV0909");
  c.texto(item).texto(tipo).texto(modo).texto(valor);
  return ajusta_item(c, item, tipo, modo, valor);
}

int Bematech_FI_AcrescimoDescontoSubtotalMFD(const char *tipo, const char *modo, const char *valor) {
  Chamada c("Bematech_FI_AcrescimoDescontoSubtotalMFD");
  c.texto(tipo).texto(modo).texto(valor);
  // The receipt moves on to the totalized phase.
  return ajusta_subtotal(c, tipo, modo, valor, BEMASIM_FASE_TOTALIZADO);
}

int Bematech_FI_AcrescimoDescontoSubtotalCV0909(const char *tipo, const char *modo, const char *valor) {
  Chamada c("Bematech_FI_AcrescimoDescontoSubtotalCV0909");
  c.texto(tipo).texto(modo).texto(valor);
  return ajusta_subtotal(c, tipo, modo, valor, BEMASIM_FASE_TOTALIZADO);
}

// First-generation printers: the subtotal adjustment starts the payments.
int Bematech_FI_IniciaFechamentoCupom(const char *tipo, const char *modo, const char *valor) {
  Chamada c("Bematech_FI_IniciaFechamentoCupom");
  c.texto(tipo).texto(modo).texto(valor);
  // Unlike the MFD form, this moves straight to the payment phase.
  return ajusta_subtotal(c, tipo, modo, valor, BEMASIM_FASE_PAGAMENTO);
}

int Bematech_FI_CancelaItemGenerico(const char *item) {
  Chamada c("Bematech_FI_CancelaItemGenerico");
  c.texto(item);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // A null item reads as 0.
  return termina(c, simnucleo::cancela_item(item != nullptr ? std::atoi(item) : 0));
}

int Bematech_FI_CancelaCupom(void) {
  Chamada c("Bematech_FI_CancelaCupom");
  // Both the open receipt and the previous one may be cancelled.
  return cancela(c, true, true, nullptr);
}

int Bematech_FI_CancelaCupomMFD(const char *cpf_cnpj, const char *nome, const char *endereco) {
  Chamada c("Bematech_FI_CancelaCupomMFD");
  c.texto(cpf_cnpj).texto(nome).texto(endereco);
  // The buyer details are only journaled; the receipt is cancelled the same way as by
  // CancelaCupom.
  return cancela(c, true, true, nullptr);
}

int Bematech_FI_CancelaCupomAtualCV0909(void) {
  Chamada c("Bematech_FI_CancelaCupomAtualCV0909");
  // Only the open receipt may be cancelled.
  return cancela(c, true, false, nullptr);
}

int Bematech_FI_CancelaCupomCV0909(const char *coo) {
  Chamada c("Bematech_FI_CancelaCupomCV0909");
  c.texto(coo);
  // The open receipt is excluded; only the previous one may be cancelled, and the COO text is
  // passed along.
  return cancela(c, false, true, coo);
}

int Bematech_FI_EfetuaRecebimentoNaoFiscalMFD(const char *indice, const char *valor) {
  Chamada c("Bematech_FI_EfetuaRecebimentoNaoFiscalMFD");
  c.texto(indice).texto(valor);
  // Both variants share recebe_nao_fiscal.
  return recebe_nao_fiscal(c, indice, valor);
}

int Bematech_FI_EfetuaRecebimentoNaoFiscalCV0909(const char *indice, const char *valor) {
  Chamada c("Bematech_FI_EfetuaRecebimentoNaoFiscalCV0909");
  c.texto(indice).texto(valor);
  return recebe_nao_fiscal(c, indice, valor);
}

}  // extern "C"
