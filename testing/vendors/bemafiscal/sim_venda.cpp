// Simulated vendor functions of the sale receipt: opening, items, item and subtotal adjustments,
// cancellations, and the entries of a non-fiscal receipt.
#include "sim_venda.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using bemasim::Chamada;
using bemasim::estado;

namespace bemasim {

int64_t decimal(const char *texto, int casas, bool *valido) {
  bool ok = texto != nullptr && texto[0] != '\0';
  int64_t valor = 0;
  int decimais = -1;
  for (const char *p = texto != nullptr ? texto : ""; *p != '\0'; ++p) {
    if (*p == ',' && decimais < 0) {
      decimais = 0;
    } else if (*p >= '0' && *p <= '9') {
      if (decimais >= casas) continue;
      valor = valor * 10 + (*p - '0');
      if (decimais >= 0) ++decimais;
    } else {
      ok = false;
    }
  }
  for (int d = decimais < 0 ? 0 : decimais; d < casas; ++d) valor *= 10;
  if (valido != nullptr) *valido = ok;
  return valor;
}

int64_t devido() {
  const BEMASIM_ESTADO &e = estado();
  return e.subtotal - e.desconto_subtotal + e.acrescimo_subtotal - e.pago;
}

int recusa_estado(int st3) { return recusa(0x02, st3); }

}  // namespace bemasim

namespace {

using bemasim::recusa_estado;

bool sem_porta() { return estado().porta_aberta == 0; }
bool cupom_aberto() { return estado().documento == BEMASIM_DOC_CUPOM; }

// A new document of the kind: the previous one can no longer be cancelled.
void novo(int documento) {
  BEMASIM_ESTADO &e = estado();
  bemasim::novo_documento();
  e.documento = documento;
  e.fase = BEMASIM_FASE_ITENS;
  e.n_itens = 0;
  e.subtotal = e.desconto_subtotal = e.acrescimo_subtotal = e.pago = 0;
  e.n_pagamentos = 0;
}

int abre_cupom(Chamada &c, const char *doc, const char *nome, const char *endereco) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (e.z_feita != 0) return c.fim(bemasim::recusa(0x20, 66));
  if (e.documento != BEMASIM_DOC_NENHUM) return c.fim(recusa_estado());
  novo(BEMASIM_DOC_CUPOM);
  ++e.ccf;
  const char *textos[3] = {doc, nome, endereco};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(e.consumidor[i], sizeof e.consumidor[i], "%s", textos[i] != nullptr ? textos[i] : "");
  }
  char linha[64];
  std::snprintf(linha, sizeof linha, "CUPOM FISCAL COO:%06d\n", static_cast<int>(e.coo));
  bemasim::imprime(linha);
  return c.fim(1);
}

// One item: quantity in thousandths, price in thousandths of the currency.
int vende(Chamada &c, const char *codigo, const char *descricao, const char *aliquota, int64_t quantidade,
          int64_t preco) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (!cupom_aberto() || e.fase != BEMASIM_FASE_ITENS || e.n_itens >= BEMASIM_MAX_ITENS) {
    return c.fim(recusa_estado());
  }
  if (quantidade <= 0 || preco < 0 || descricao == nullptr || descricao[0] == '\0') return c.fim(recusa_estado(2));
  BEMASIM_ITEM &item = e.itens[e.n_itens++];
  std::memset(&item, 0, sizeof item);
  std::snprintf(item.codigo, sizeof item.codigo, "%s", codigo != nullptr ? codigo : "");
  std::snprintf(item.descricao, sizeof item.descricao, "%s", descricao);
  std::snprintf(item.aliquota, sizeof item.aliquota, "%s", aliquota != nullptr ? aliquota : "");
  item.quantidade = quantidade;
  item.preco = preco;
  item.total = quantidade * preco / 10000;
  e.subtotal += item.total;
  e.venda_bruta += item.total;
  char linha[300];
  std::snprintf(linha, sizeof linha, "%03d %s %s %s\n", static_cast<int>(e.n_itens), item.codigo, item.descricao,
                item.aliquota);
  bemasim::imprime(linha);
  return c.fim(1);
}

int ajusta_item(Chamada &c, const char *item, const char *tipo, const char *modo, const char *valor) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  const int n = item != nullptr ? std::atoi(item) : 0;
  bool ok = false;
  const int64_t quantia = bemasim::decimal(valor, 2, &ok);
  if (!cupom_aberto() || e.fase != BEMASIM_FASE_ITENS) return c.fim(recusa_estado());
  if (n < 1 || n > e.n_itens || e.itens[n - 1].cancelado != 0 || !ok || modo == nullptr ||
      std::strcmp(modo, "$") != 0 || tipo == nullptr || (tipo[0] != 'D' && tipo[0] != 'A')) {
    return c.fim(recusa_estado(2));
  }
  BEMASIM_ITEM &it = e.itens[n - 1];
  if (tipo[0] == 'D') {
    if (quantia >= it.total - it.desconto) return c.fim(recusa_estado(2));
    it.desconto += quantia;
    e.subtotal -= quantia;
    e.descontos += quantia;
  } else {
    it.acrescimo += quantia;
    e.subtotal += quantia;
    e.acrescimos += quantia;
  }
  return c.fim(1);
}

// A discount or surcharge on the subtotal, by money ("$") or percent ("%", hundredths of a percent); it ends
// the items.
int ajusta_subtotal(Chamada &c, const char *tipo, const char *modo, const char *valor, int fase_seguinte) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (!cupom_aberto() || e.fase >= BEMASIM_FASE_PAGAMENTO || tipo == nullptr || modo == nullptr) {
    return c.fim(recusa_estado());
  }
  bool ok = false;
  int64_t quantia = bemasim::decimal(valor, 2, &ok);
  if (modo[0] == '%') {
    quantia = e.subtotal * bemasim::decimal(valor, 2) / 10000;
  } else if (modo[0] != '$' || !ok) {
    return c.fim(recusa_estado(2));
  }
  if (tipo[0] == 'D') {
    e.desconto_subtotal += quantia;
    e.descontos += quantia;
  } else if (tipo[0] == 'A') {
    e.acrescimo_subtotal += quantia;
    e.acrescimos += quantia;
  } else {
    return c.fim(recusa_estado(2));
  }
  e.fase = fase_seguinte;
  return c.fim(1);
}

// Cancels the open receipt, or else the last one closed while no document followed it.
int cancela(Chamada &c, bool aberto, bool anterior, const char *coo) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  if (aberto && cupom_aberto()) {
    e.cancelamentos += e.subtotal;
    e.documento = BEMASIM_DOC_NENHUM;
  } else if (anterior && !cupom_aberto() && e.documento == BEMASIM_DOC_NENHUM && e.venda.coo_ultimo_cupom != 0 &&
             e.venda.coo_ultimo_cupom == e.coo && (coo == nullptr || std::atoi(coo) == e.coo)) {
    bemasim::novo_documento();
  } else {
    return c.fim(recusa_estado());
  }
  ++e.venda.cupons_cancelados;
  e.venda.coo_ultimo_cupom = 0;
  bemasim::imprime("CUPOM CANCELADO\n");
  return c.fim(1);
}

int recebe_nao_fiscal(Chamada &c, const char *indice, const char *valor) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  const int n = indice != nullptr ? std::atoi(indice) : 0;
  bool ok = false;
  const int64_t quantia = bemasim::decimal(valor, 2, &ok);
  if (e.documento != BEMASIM_DOC_NENHUM && !(e.documento == BEMASIM_DOC_CNF && e.fase == BEMASIM_FASE_ITENS)) {
    return c.fim(recusa_estado());
  }
  if (n < 1 || n > e.n_nao_fiscais || !ok || quantia <= 0) return c.fim(recusa_estado(2));
  if (e.documento == BEMASIM_DOC_NENHUM) {
    novo(BEMASIM_DOC_CNF);
    ++e.gnf;
  }
  e.nao_fiscais[n - 1].total += quantia;
  e.subtotal += quantia;
  return c.fim(1);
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
  c.texto(codigo).texto(descricao).texto(aliquota).texto(tipo_quantidade).texto(quantidade).numero(casas).texto(preco);
  c.texto(tipo_desconto).texto(desconto);
  const bool fracionada = tipo_quantidade != nullptr && tipo_quantidade[0] == 'F';
  const int64_t q = fracionada ? bemasim::decimal(quantidade, 3) : bemasim::decimal(quantidade, 0) * 1000;
  const int64_t p = bemasim::decimal(preco, casas == 2 ? 2 : 3) * (casas == 2 ? 10 : 1);
  return vende(c, codigo, descricao, aliquota, q, p);
}

int Bematech_FI_VendeItemDepartamento(const char *codigo, const char *descricao, const char *aliquota,
                                      const char *preco, const char *quantidade, const char *acrescimo,
                                      const char *desconto, const char *departamento, const char *unidade) {
  Chamada c("Bematech_FI_VendeItemDepartamento");
  c.texto(codigo).texto(descricao).texto(aliquota).texto(preco).texto(quantidade).texto(acrescimo).texto(desconto);
  c.texto(departamento).texto(unidade);
  return vende(c, codigo, descricao, aliquota, bemasim::decimal(quantidade, 3), bemasim::decimal(preco, 3));
}

int Bematech_FI_VendeItemCV0909(const char *codigo, const char *descricao, const char *aliquota, const char *quantidade,
                                int casas_quantidade, const char *preco, const char *unidade, const char *casas_preco,
                                const char *arredonda) {
  Chamada c("Bematech_FI_VendeItemCV0909");
  c.texto(codigo).texto(descricao).texto(aliquota).texto(quantidade).numero(casas_quantidade).texto(preco);
  c.texto(unidade).texto(casas_preco).texto(arredonda);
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
  return ajusta_subtotal(c, tipo, modo, valor, BEMASIM_FASE_PAGAMENTO);
}

int Bematech_FI_CancelaItemGenerico(const char *item) {
  Chamada c("Bematech_FI_CancelaItemGenerico");
  c.texto(item);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_ESTADO &e = estado();
  const int n = item != nullptr ? std::atoi(item) : 0;
  if (!cupom_aberto() || e.fase != BEMASIM_FASE_ITENS) return c.fim(recusa_estado());
  if (n < 1 || n > e.n_itens || e.itens[n - 1].cancelado != 0) return c.fim(recusa_estado(2));
  BEMASIM_ITEM &it = e.itens[n - 1];
  it.cancelado = 1;
  const int64_t valor = it.total - it.desconto + it.acrescimo;
  e.subtotal -= valor;
  e.cancelamentos += valor;
  return c.fim(1);
}

int Bematech_FI_CancelaCupom(void) {
  Chamada c("Bematech_FI_CancelaCupom");
  return cancela(c, true, true, nullptr);
}

int Bematech_FI_CancelaCupomMFD(const char *cpf_cnpj, const char *nome, const char *endereco) {
  Chamada c("Bematech_FI_CancelaCupomMFD");
  c.texto(cpf_cnpj).texto(nome).texto(endereco);
  return cancela(c, true, true, nullptr);
}

int Bematech_FI_CancelaCupomAtualCV0909(void) {
  Chamada c("Bematech_FI_CancelaCupomAtualCV0909");
  return cancela(c, true, false, nullptr);
}

int Bematech_FI_CancelaCupomCV0909(const char *coo) {
  Chamada c("Bematech_FI_CancelaCupomCV0909");
  c.texto(coo);
  return cancela(c, false, true, coo);
}

int Bematech_FI_EfetuaRecebimentoNaoFiscalMFD(const char *indice, const char *valor) {
  Chamada c("Bematech_FI_EfetuaRecebimentoNaoFiscalMFD");
  c.texto(indice).texto(valor);
  return recebe_nao_fiscal(c, indice, valor);
}

int Bematech_FI_EfetuaRecebimentoNaoFiscalCV0909(const char *indice, const char *valor) {
  Chamada c("Bematech_FI_EfetuaRecebimentoNaoFiscalCV0909");
  c.texto(indice).texto(valor);
  return recebe_nao_fiscal(c, indice, valor);
}

}  // extern "C"
