// What the sale sources of the driver share: their vendor slots and function shapes, the amount texts they
// send, the last-item read and the guarded replay of an item.
#ifndef BEMATECH_VENDA_INTERNAL_H
#define BEMATECH_VENDA_INTERNAL_H

#include <cstdint>

#include "bematech_internal.h"

namespace bema {

// Slots of the sale, discount, cancellation and payment functions.
enum SlotVenda : int {
  S_ACRESCIMO_DESCONTO_ITEM_MFD = 16,
  S_ACRESCIMO_DESCONTO_ITEM_CV0909 = 17,
  S_ACRESCIMO_DESCONTO_SUBTOTAL_MFD = 18,
  S_ACRESCIMO_DESCONTO_SUBTOTAL_CV0909 = 19,
  S_CANCELA_CUPOM = 25,
  S_CANCELA_CUPOM_MFD = 26,
  S_CANCELA_CUPOM_CV0909 = 27,
  S_CANCELA_CUPOM_ATUAL_CV0909 = 28,
  S_CANCELA_ITEM_GENERICO = 29,
  S_EFETUA_FORMA_PAGAMENTO_INDICE = 53,
  S_EFETUA_FORMA_PAGAMENTO_INDICE_DESCRICAO_FORMA = 54,
  S_EFETUA_FORMA_PAGAMENTO_INDICE_MFD = 55,
  S_EFETUA_FORMA_PAGAMENTO_INDICE_CV0909 = 56,
  S_EFETUA_RECEBIMENTO_NAO_FISCAL_MFD = 57,
  S_EFETUA_RECEBIMENTO_NAO_FISCAL_CV0909 = 58,
  S_INICIA_FECHAMENTO_CUPOM = 75,
  S_SUBTOTALIZA_CUPOM_MFD = 140,
  S_SUBTOTALIZA_RECEBIMENTO_MFD = 141,
  S_TERMINA_FECHAMENTO_CUPOM = 142,
  S_TERMINA_FECHAMENTO_CUPOM_CV0909 = 143,
  S_TOTALIZA_CUPOM_MFD = 144,
  S_TOTALIZA_RECEBIMENTO_MFD = 145,
  S_TABELA_FORMAS_PAGAMENTO = 146,
  S_VENDE_ITEM = 152,
  S_VENDE_ITEM_DEPARTAMENTO = 153,
  S_VENDE_ITEM_CV0909 = 154,
  S_VERIFICA_FORMAS_PAGAMENTO = 158,
  S_VERIFICA_FORMAS_PAGAMENTO_MFD = 159
};

using FnConstTexto4 = int (*)(const char *, const char *, const char *, const char *);
using FnConstTexto5 = int (*)(const char *, const char *, const char *, const char *, const char *);
using FnTerminaCV0909 = int (*)(const char *, int, int);

// The amount digits (cents) as the vendor takes them: 13 digit positions, a comma before the last two, leading
// zeros removed ("150" gives "1,50", "" or null ",00"). saida holds 15 bytes.
void valor_do_fornecedor(char *saida, const char *valor);
// Keeps the first 14 characters of an amount (the block's own field included) as the block's amount text.
void guarda_quantia(const char *valor);
// The text without its leading '0' characters.
const char *sem_zeros(const char *texto);
// Digits (null as none) read as an 8-byte integer: true when not zero.
bool valor_nao_zero(const char *digitos);

// The MP-4200 payment-form table: "name,flag,name,flag..." (the flag 1 when the form takes a linked receipt).
constexpr int kTamTabelaFormasCV0909 = 392;
constexpr int kFormasCV0909 = 20;
int le_tabela_formas_cv0909(char *tabela);  // kTamTabelaFormasCV0909 bytes; 0 or a failure code

// The replay of code 30: the item of the block, unless the failed call may have sold it and the printer's
// last item number shows it did.
int repete_registra_item();

}  // namespace bema

#endif
