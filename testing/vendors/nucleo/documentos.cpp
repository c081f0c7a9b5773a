// The simulator core's documents: the sale receipt with its items, adjustments, payments and cancellation,
// non-fiscal receipts and single-command movements, linked receipts, management reports, the printed record.
#include <cstdio>
#include <cstring>

#include "simnucleo.h"

namespace simnucleo {

namespace {

// Only sale receipts and non-fiscal receipts take payments.
bool documento_com_pagamento() {
  const int d = estado().documento;
  return d == SIMECF_DOC_CUPOM || d == SIMECF_DOC_CNF;
}

// A new document of the kind: the previous one can no longer be cancelled.
void abre_documento(int documento) {
  // Takes a new COO and clears the running totals, item count and payments left by the previous
  // document.
  SIMECF_ESTADO &e = estado();
  novo_documento();
  e.documento = documento;
  e.fase = SIMECF_FASE_ITENS;
  e.n_itens = 0;
  e.subtotal = e.desconto_subtotal = e.acrescimo_subtotal = e.pago = 0;
  e.n_pagamentos = 0;
}

// Null texts are stored as empty and each is cut to its field.
void guarda_consumidor(const char *doc, const char *nome, const char *endereco) {
  const char *textos[3] = {doc, nome, endereco};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(estado().consumidor[i], sizeof estado().consumidor[i], "%s", textos[i] != nullptr ? textos[i] : "");
  }
}

void imprime_linha(const char *rotulo, const char *texto) {
  char linha[128];
  std::snprintf(linha, sizeof linha, "%s %s\n", rotulo, texto != nullptr ? texto : "");
  imprime(linha);
}

}  // namespace

void imprime(const char *texto) {
  SIMECF_ESTADO &e = estado();
  const int n = static_cast<int>(std::strlen(texto));
  // One byte is kept for the terminator and text beyond the buffer is dropped: with 4 bytes free a
  // 10-character line keeps its first 4 and later text none.
  const int livre = SIMECF_MAX_TEXTO_IMPRESSO - 1 - e.tam_impresso;
  const int k = n < livre ? n : livre;
  std::memcpy(e.impresso + e.tam_impresso, texto, k);
  e.tam_impresso += k;
  e.impresso[e.tam_impresso] = '\0';
}

// Skipped for a null destination; otherwise the destination must be large enough for texto.
void copia(char *destino, const char *texto) {
  if (destino != nullptr) std::strcpy(destino, texto);
}

int32_t novo_documento() {
  SIMECF_ESTADO &e = estado();
  // Every document, including cancellations and second copies, takes the next COO.
  ++e.coo;
  // The first document while the movement date is "000000" fixes it to the current date, copying
  // its 6 digits and terminator.
  if (std::strcmp(e.data_movimento, "000000") == 0) std::memcpy(e.data_movimento, e.data, 7);
  return e.coo;
}

// Free means no document open and no Z reduction done.
bool livre() { return estado().documento == SIMECF_DOC_NENHUM && estado().z_feita == 0; }

bool cupom_aberto() { return estado().documento == SIMECF_DOC_CUPOM; }

// Amount still owed; negative means change, e.g. subtotal 1000, discount 100, paid 1000 gives
// -100.
int64_t devido() {
  const SIMECF_ESTADO &e = estado();
  return e.subtotal - e.desconto_subtotal + e.acrescimo_subtotal - e.pago;
}

// Parses digits with an optional decimal comma into an integer scaled to casas places; *valido is
// false for null, empty or any other character.
int64_t decimal(const char *texto, int casas, bool *valido) {
  bool ok = texto != nullptr && texto[0] != '\0';
  int64_t valor = 0;
  int decimais = -1;
  for (const char *p = texto != nullptr ? texto : ""; *p != '\0'; ++p) {
    if (*p == ',' && decimais < 0) {
      decimais = 0;
    } else if (*p >= '0' && *p <= '9') {
      // Digits past casas are dropped, not rounded: "12,345" with casas 2 gives 1234.
      if (decimais >= casas) continue;
      valor = valor * 10 + (*p - '0');
      if (decimais >= 0) ++decimais;
    } else {
      // A second comma or any non-digit marks the text invalid, but parsing goes on.
      ok = false;
    }
  }
  // Missing decimals are padded with zeros: "7" with casas 3 gives 7000 and "1,5" with casas 2
  // gives 150.
  for (int d = decimais < 0 ? 0 : decimais; d < casas; ++d) valor *= 10;
  if (valido != nullptr) *valido = ok;
  return valor;
}

Recusa abre_dia() {
  SIMECF_ESTADO &e = estado();
  // Refused after a Z, or when the day or a document is already open; otherwise the opening takes
  // a COO and counts a non-fiscal document.
  if (e.z_feita != 0) return Recusa::dia_encerrado;
  if (e.dia_aberto != 0 || e.documento != SIMECF_DOC_NENHUM) return Recusa::dia_aberto;
  novo_documento();
  ++e.gnf;
  e.dia_aberto = 1;
  return Recusa::nenhuma;
}

Recusa abre_cupom(const char *doc, const char *nome, const char *endereco) {
  SIMECF_ESTADO &e = estado();
  // dia_encerrado is checked before estado, so after a Z that refusal wins.
  if (e.z_feita != 0) return Recusa::dia_encerrado;
  if (e.documento != SIMECF_DOC_NENHUM) return Recusa::estado;
  abre_documento(SIMECF_DOC_CUPOM);
  // Counts the fiscal coupon after its COO is taken.
  ++e.ccf;
  guarda_consumidor(doc, nome, endereco);
  char linha[64];
  std::snprintf(linha, sizeof linha, "CUPOM FISCAL COO:%06d\n", static_cast<int>(e.coo));
  imprime(linha);
  return Recusa::nenhuma;
}

Recusa vende(const char *codigo, const char *descricao, const char *aliquota, int64_t quantidade, int64_t preco,
             const char *unidade, bool arredonda) {
  SIMECF_ESTADO &e = estado();
  // State is checked before arguments, so a call in the wrong state with bad arguments reports
  // estado.
  if (!cupom_aberto() || e.fase != SIMECF_FASE_ITENS || e.n_itens >= SIMECF_MAX_ITENS) return Recusa::estado;
  if (quantidade <= 0 || preco < 0 || descricao == nullptr || descricao[0] == '\0') return Recusa::argumento;
  SIMECF_ITEM &item = e.itens[e.n_itens++];
  std::memset(&item, 0, sizeof item);
  std::snprintf(item.codigo, sizeof item.codigo, "%s", codigo != nullptr ? codigo : "");
  std::snprintf(item.descricao, sizeof item.descricao, "%s", descricao);
  std::snprintf(item.aliquota, sizeof item.aliquota, "%s", aliquota != nullptr ? aliquota : "");
  std::snprintf(item.unidade, sizeof item.unidade, "%s", unidade != nullptr ? unidade : "");
  item.quantidade = quantidade;
  item.preco = preco;
  // The product is scaled down by 10000, truncating or, with arredonda, rounding half up: 12345000
  // gives 1234, or 1235 when rounded.
  item.total = (quantidade * preco + (arredonda ? 5000 : 0)) / 10000;
  e.subtotal += item.total;
  // venda_bruta keeps the gross sum; cancela_item below does not reduce it.
  e.venda_bruta += item.total;
  char linha[300];
  std::snprintf(linha, sizeof linha, "%03d %s %s %s\n", static_cast<int>(e.n_itens), item.codigo, item.descricao,
                item.aliquota);
  imprime(linha);
  return Recusa::nenhuma;
}

Recusa ajusta_item(int n, bool desconto, int64_t quantia, bool valido) {
  SIMECF_ESTADO &e = estado();
  if (!cupom_aberto() || e.fase != SIMECF_FASE_ITENS) return Recusa::estado;
  // Items are numbered from 1; a cancelled item or an invalid amount is refused.
  if (n < 1 || n > e.n_itens || e.itens[n - 1].cancelado != 0 || !valido) return Recusa::argumento;
  SIMECF_ITEM &it = e.itens[n - 1];
  if (desconto) {
    // A discount must leave the item above zero: with total 500 and 100 already off, 400 is
    // refused and 399 accepted; surcharges below have no limit.
    if (quantia >= it.total - it.desconto) return Recusa::argumento;
    it.desconto += quantia;
    e.subtotal -= quantia;
    e.descontos += quantia;
  } else {
    it.acrescimo += quantia;
    e.subtotal += quantia;
    e.acrescimos += quantia;
  }
  return Recusa::nenhuma;
}

Recusa ajusta_subtotal(char tipo, int64_t quantia, bool valido, int fase_seguinte) {
  SIMECF_ESTADO &e = estado();
  // Allowed until payment starts; the caller chooses the next phase, which may end item entry.
  if (!cupom_aberto() || e.fase >= SIMECF_FASE_PAGAMENTO) return Recusa::estado;
  if (!valido) return Recusa::argumento;
  // 'D' is a discount and 'A' a surcharge; any other letter is refused without changing the phase.
  if (tipo == 'D') {
    e.desconto_subtotal += quantia;
    e.descontos += quantia;
  } else if (tipo == 'A') {
    e.acrescimo_subtotal += quantia;
    e.acrescimos += quantia;
  } else {
    return Recusa::argumento;
  }
  e.fase = fase_seguinte;
  return Recusa::nenhuma;
}

Recusa cancela_item(int n) {
  SIMECF_ESTADO &e = estado();
  if (!cupom_aberto() || e.fase != SIMECF_FASE_ITENS) return Recusa::estado;
  if (n < 1 || n > e.n_itens || e.itens[n - 1].cancelado != 0) return Recusa::argumento;
  SIMECF_ITEM &it = e.itens[n - 1];
  it.cancelado = 1;
  // Removes the item's net value: total 1000 less 100 discount plus 50 surcharge takes 950 off.
  const int64_t valor = it.total - it.desconto + it.acrescimo;
  e.subtotal -= valor;
  e.cancelamentos += valor;
  return Recusa::nenhuma;
}

Recusa cancela_cupom(bool aberto, bool anterior, int coo) {
  SIMECF_ESTADO &e = estado();
  // An open receipt is dropped and its subtotal counted as cancelled, without taking a COO.
  if (aberto && cupom_aberto()) {
    e.cancelamentos += e.subtotal;
    e.documento = SIMECF_DOC_NENHUM;
  } else if (anterior && !cupom_aberto() && e.documento == SIMECF_DOC_NENHUM && e.venda.coo_ultimo_cupom != 0 &&
             e.venda.coo_ultimo_cupom == e.coo && (coo < 0 || coo == e.coo)) {
    novo_documento();
  } else {
    return Recusa::estado;
  }
  ++e.venda.cupons_cancelados;
  // Cleared so the same receipt cannot be cancelled twice.
  e.venda.coo_ultimo_cupom = 0;
  imprime("CUPOM CANCELADO\n");
  return Recusa::nenhuma;
}

Recusa totaliza(int documento, bool total) {
  SIMECF_ESTADO &e = estado();
  if (e.documento != documento) return Recusa::estado;
  // Only moves forward: a receipt already in payment or closing keeps its phase, and total false
  // changes nothing.
  if (total && e.fase < SIMECF_FASE_PAGAMENTO) e.fase = SIMECF_FASE_PAGAMENTO;
  return Recusa::nenhuma;
}

Recusa paga(int forma, int64_t quantia, bool valido, const char *texto_valor) {
  SIMECF_ESTADO &e = estado();
  if (!documento_com_pagamento() || e.fase < SIMECF_FASE_PAGAMENTO) return Recusa::estado;
  // Once fully paid, further payments get pago.
  if (e.fase == SIMECF_FASE_FECHAMENTO) return Recusa::pago;
  // Payment methods are numbered from 1.
  if (forma < 1 || forma > e.n_formas || !valido || quantia <= 0 || e.n_pagamentos >= SIMECF_MAX_PAGAMENTOS) {
    return Recusa::argumento;
  }
  SIMECF_PAGAMENTO &p = e.pagamentos[e.n_pagamentos++];
  std::memcpy(p.forma, e.formas[forma - 1].nome, sizeof p.forma);
  p.valor = quantia;
  e.formas[forma - 1].total += quantia;
  e.pago += quantia;
  // When paid reaches the amount owed the receipt moves to closing: owed 1000, paying 600 then 500
  // closes with 100 over.
  if (devido() <= 0) e.fase = SIMECF_FASE_FECHAMENTO;
  char linha[64];
  std::snprintf(linha, sizeof linha, "%s %s\n", p.forma, texto_valor != nullptr ? texto_valor : "");
  imprime(linha);
  return Recusa::nenhuma;
}

Recusa fecha_cupom(const char *mensagem) {
  SIMECF_ESTADO &e = estado();
  if (e.documento != SIMECF_DOC_CUPOM) return Recusa::sem_documento;
  if (e.fase != SIMECF_FASE_FECHAMENTO) return Recusa::estado;
  std::snprintf(e.venda.mensagem, sizeof e.venda.mensagem, "%s", mensagem != nullptr ? mensagem : "");
  // The grand total gains the net receipt value, not the amount paid.
  e.grande_total += e.subtotal - e.desconto_subtotal + e.acrescimo_subtotal;
  // Overpayment is added as change, 100 in the example above.
  if (devido() < 0) e.documentos.troco -= devido();
  e.documento = SIMECF_DOC_NENHUM;
  e.fase = SIMECF_FASE_ITENS;
  // Recorded so cancela_cupom can still cancel this receipt until another document takes a COO.
  e.venda.coo_ultimo_cupom = e.coo;
  imprime(e.venda.mensagem);
  imprime("FIM DO CUPOM\n");
  return Recusa::nenhuma;
}

Recusa recebe_nao_fiscal(int n, int64_t quantia, bool valido) {
  SIMECF_ESTADO &e = estado();
  // Allowed with no document open, which starts a non-fiscal receipt, or while one is still in its
  // item phase.
  if (e.documento != SIMECF_DOC_NENHUM && !(e.documento == SIMECF_DOC_CNF && e.fase == SIMECF_FASE_ITENS)) {
    return Recusa::estado;
  }
  if (n < 1 || n > e.n_nao_fiscais || !valido || quantia <= 0) return Recusa::argumento;
  if (e.documento == SIMECF_DOC_NENHUM) {
    abre_documento(SIMECF_DOC_CNF);
    ++e.gnf;
  }
  // Totalizers are numbered from 1.
  e.nao_fiscais[n - 1].total += quantia;
  e.subtotal += quantia;
  return Recusa::nenhuma;
}

Recusa abre_recebimento(const char *doc, const char *nome, const char *endereco) {
  if (!livre()) return Recusa::estado;
  abre_documento(SIMECF_DOC_CNF);
  ++estado().gnf;
  guarda_consumidor(doc, nome, endereco);
  imprime("COMPROVANTE NAO FISCAL\n");
  return Recusa::nenhuma;
}

Recusa cancela_recebimento() {
  SIMECF_ESTADO &e = estado();
  if (e.documento != SIMECF_DOC_CNF) return Recusa::sem_documento;
  // Cancelling a non-fiscal receipt takes no COO.
  e.documento = SIMECF_DOC_NENHUM;
  e.fase = SIMECF_FASE_ITENS;
  imprime("COMPROVANTE CANCELADO\n");
  return Recusa::nenhuma;
}

Recusa fecha_recebimento(const char *mensagem) {
  SIMECF_ESTADO &e = estado();
  if (e.documento != SIMECF_DOC_CNF) return Recusa::sem_documento;
  // Closing is reached only after paga has covered what is owed.
  if (e.fase != SIMECF_FASE_FECHAMENTO) return Recusa::estado;
  e.documento = SIMECF_DOC_NENHUM;
  e.fase = SIMECF_FASE_ITENS;
  imprime(mensagem != nullptr ? mensagem : "");
  imprime("FIM DO COMPROVANTE\n");
  return Recusa::nenhuma;
}

Recusa comando_unico(const char *rotulo, const char *texto_valor, int64_t quantia, bool valido, const char *forma,
                     int64_t *total, int totalizador) {
  SIMECF_ESTADO &e = estado();
  if (!livre()) return Recusa::estado;
  if (!valido || quantia <= 0) return Recusa::argumento;
  // A totalizador of 0 or less means none; otherwise it is numbered from 1.
  if (totalizador > 0 && totalizador > e.n_nao_fiscais) return Recusa::argumento;
  novo_documento();
  ++e.gnf;
  // The amount goes to the caller's counter, to the totalizer and to every payment method named
  // exactly forma.
  if (total != nullptr) *total += quantia;
  if (totalizador > 0) e.nao_fiscais[totalizador - 1].total += quantia;
  if (forma != nullptr) {
    for (int i = 0; i < e.n_formas; ++i) {
      if (std::strcmp(e.formas[i].nome, forma) == 0) e.formas[i].total += quantia;
    }
  }
  imprime_linha(rotulo, texto_valor);
  return Recusa::nenhuma;
}

Recusa abre_vinculado(int forma, const char *doc, const char *nome, const char *endereco) {
  SIMECF_ESTADO &e = estado();
  if (!livre()) return Recusa::estado;
  // forma indexes the methods from 0 here, unlike paga.
  if (forma < 0) return Recusa::argumento;
  abre_documento(SIMECF_DOC_VINCULADO);
  ++e.cdc;
  guarda_consumidor(doc, nome, endereco);
  // COO and method are remembered for copia_vinculado.
  e.comprovantes.coo_vinculado = e.coo;
  std::memcpy(e.comprovantes.forma_vinculada, e.formas[forma].nome, sizeof e.comprovantes.forma_vinculada);
  imprime_linha("COMPROVANTE DE CREDITO OU DEBITO", e.formas[forma].nome);
  return Recusa::nenhuma;
}

Recusa fecha_vinculado() {
  SIMECF_ESTADO &e = estado();
  if (e.documento != SIMECF_DOC_VINCULADO) return Recusa::sem_documento;
  e.documento = SIMECF_DOC_NENHUM;
  imprime("FIM DO COMPROVANTE\n");
  return Recusa::nenhuma;
}

Recusa copia_vinculado(bool segunda_via) {
  SIMECF_ESTADO &e = estado();
  // Copies need a free printer and an earlier linked receipt.
  if (!livre() || e.comprovantes.coo_vinculado == 0) return Recusa::estado;
  // A second copy takes a COO and is counted apart from a reprint, which takes none.
  if (segunda_via) {
    novo_documento();
    ++e.comprovantes.segundas_vias;
    imprime_linha("SEGUNDA VIA", e.comprovantes.forma_vinculada);
  } else {
    ++e.comprovantes.reimpressoes;
    imprime_linha("REIMPRESSAO", e.comprovantes.forma_vinculada);
  }
  return Recusa::nenhuma;
}

Recusa abre_relatorio(int tipo) {
  SIMECF_ESTADO &e = estado();
  if (!livre()) return Recusa::estado;
  // tipo is numbered from 1 up to tipos_relatorio; out of range is reported as estado.
  if (tipo < 1 || tipo > e.comprovantes.tipos_relatorio) return Recusa::estado;
  abre_documento(SIMECF_DOC_RELATORIO);
  ++e.grg;
  e.tipo_relatorio = tipo;
  char numero[16];
  std::snprintf(numero, sizeof numero, "%02d", tipo);
  imprime_linha("RELATORIO GERENCIAL", numero);
  return Recusa::nenhuma;
}

Recusa fecha_relatorio() {
  SIMECF_ESTADO &e = estado();
  if (e.documento != SIMECF_DOC_RELATORIO) return Recusa::sem_documento;
  e.documento = SIMECF_DOC_NENHUM;
  imprime("FIM DO RELATORIO\n");
  return Recusa::nenhuma;
}

Recusa linha_de_relatorio(const char *texto, bool abre) {
  SIMECF_ESTADO &e = estado();
  // With abre, a line while no document is open starts a report with no type; state is checked
  // before dia_encerrado.
  if (e.documento != SIMECF_DOC_RELATORIO && !(abre && e.documento == SIMECF_DOC_NENHUM)) return Recusa::estado;
  if (e.z_feita != 0) return Recusa::dia_encerrado;
  if (e.documento == SIMECF_DOC_NENHUM) {
    novo_documento();
    ++e.grg;
    e.documento = SIMECF_DOC_RELATORIO;
    imprime("RELATORIO GERENCIAL\n");
  }
  imprime(texto != nullptr ? texto : "");
  return Recusa::nenhuma;
}

Recusa linha_de_vinculado(const char *texto) {
  if (estado().documento != SIMECF_DOC_VINCULADO) return Recusa::estado;
  imprime(texto != nullptr ? texto : "");
  return Recusa::nenhuma;
}

void corta_papel() {
  ++estado().documentos.cortes;
  imprime("-- corte --\n");
}

Recusa codigo_de_barras(const char *simbologia, const char *codigo) {
  SIMECF_ESTADO &e = estado();
  // Bar codes print only inside a report or a linked receipt, tagged with the current height and
  // width.
  if (e.documento != SIMECF_DOC_RELATORIO && e.documento != SIMECF_DOC_VINCULADO) return Recusa::estado;
  char linha[128];
  std::snprintf(linha, sizeof linha, "[%s h=%d w=%d] %s\n", simbologia, static_cast<int>(e.documentos.codbar_altura),
                static_cast<int>(e.documentos.codbar_largura), codigo != nullptr ? codigo : "");
  imprime(linha);
  ++e.documentos.codigos;
  return Recusa::nenhuma;
}

}  // namespace simnucleo
