// Discounts and surcharges on one item of the open receipt or on its subtotal.
#include <cstdio>
#include <cstring>

#include "venda_internal.h"

namespace bema {

namespace {

using fpcomum::ou_null;

// "D" discount, "A" surcharge.
struct Ajuste {
  // The letter is passed unchanged as the second argument of the vendor call, and it alone tells a
  // discount from a surcharge.
  const char *letra;
  const char *nome;  // entry name for the log lines
  // The repetition code handed to marca_repeticao when the call fails.
  int32_t repeticao;
};

// The four entry points share two routines, so these constants differ only in their letter, log
// name and repetition code.
constexpr Ajuste kDescontoItem = {"D", "desc_item_pos", REP_DESC_ITEM_POS};
constexpr Ajuste kAcrescimoItem = {"A", "acresc_item_pos", REP_ACRESC_ITEM_POS};
constexpr Ajuste kDescontoSubtotal = {"D", "desconto_subtot", REP_DESCONTO_SUBTOT};
constexpr Ajuste kAcrescimoSubtotal = {"A", "acresc_subtot", REP_ACRESC_SUBTOT};

// Binds the vendor function from the given slot and returns a binding failure unchanged; otherwise
// it maps the vendor's return through mapeia_resultado, so the result is 0 or a driver failure
// code.
int chama(const Funcao &f, const char *a, const char *b, const char *c, const char *d) {
  FnConstTexto4 ajusta;
  const int r = pega_funcao(&ajusta, f.slot, f.nome);
  if (r != 0) return r;
  return mapeia_resultado(ajusta(a, b, c, d), f.nome);
}

// The three-argument form, used by the subtotal adjustment.
int chama(const Funcao &f, const char *a, const char *b, const char *c) {
  FnConstTexto3 ajusta;
  const int r = pega_funcao(&ajusta, f.slot, f.nome);
  if (r != 0) return r;
  return mapeia_resultado(ajusta(a, b, c), f.nome);
}

int ajusta_item(const Ajuste &a, int item, const char *valor) {
  // The pending repetition mark is cleared first, so only a failure of this call can leave one
  // behind.
  zera_repeticao();
  log(LOG_ENTRADA, "%s(%d,%s)...", a.nome, item, ou_null(valor));
  // The position and the amount are recorded in the block before the port is opened, so they are
  // stored even when the opening fails.
  bloco().item_posicao = item;
  guarda_quantia(valor);
  int r = abre_porta();
  if (r == 0) {
    // The first-generation entry of por_grupo has no function, so those models are answered as not
    // supported without a vendor call.
    if (primeira_geracao()) {
      r = ECFIF_NAO_SUPORTADO;
    } else {
      // The printer takes the position's last three digits.
      const int posicao = (item < 0 ? -item : item) % 1000;
      char texto_item[8] = "";
      if (posicao != 0) std::snprintf(texto_item, sizeof texto_item, "%d", posicao);
      char quantia[16];
      valor_do_fornecedor(quantia, valor);
      // Picks the CV0909 function on the MP-4200 family and the MFD function on the other models.
      r = chama(por_grupo({0, nullptr}, {S_ACRESCIMO_DESCONTO_ITEM_CV0909, "Bematech_FI_AcrescimoDescontoItemCV0909"},
                          {S_ACRESCIMO_DESCONTO_ITEM_MFD, "Bematech_FI_AcrescimoDescontoItemMFD"}),
                texto_item, a.letra, "$", quantia);
    }
  }
  log(LOG_RESULTADO, "%s(%d,%s)=%d.", a.nome, item, ou_null(valor), r);
  // Every non-zero result, including not supported, marks the entry for repetition.
  if (r != 0) marca_repeticao(a.repeticao);
  return r;
}

// Follows the same steps as ajusta_item without a position. Every group has a function here, so no
// model is refused.
int ajusta_subtotal(const Ajuste &a, const char *valor) {
  zera_repeticao();
  log(LOG_ENTRADA, "%s(%s)...", a.nome, ou_null(valor));
  guarda_quantia(valor);
  int r = abre_porta();
  if (r == 0) {
    char quantia[16];
    valor_do_fornecedor(quantia, valor);
    // First-generation printers take the subtotal adjustment as the start of the receipt's closing.
    r = chama(por_grupo({S_INICIA_FECHAMENTO_CUPOM, "Bematech_FI_IniciaFechamentoCupom"},
                        {S_ACRESCIMO_DESCONTO_SUBTOTAL_CV0909, "Bematech_FI_AcrescimoDescontoSubtotalCV0909"},
                        {S_ACRESCIMO_DESCONTO_SUBTOTAL_MFD, "Bematech_FI_AcrescimoDescontoSubtotalMFD"}),
              a.letra, "$", quantia);
  }
  log(LOG_RESULTADO, "%s(%s)=%d.", a.nome, ou_null(valor), r);
  if (r != 0) marca_repeticao(a.repeticao);
  return r;
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_desc_item_pos(int item, const char *valor) { return ajusta_item(kDescontoItem, item, valor); }
int ECFIF_acresc_item_pos(int item, const char *valor) { return ajusta_item(kAcrescimoItem, item, valor); }
int ECFIF_desconto_subtot(const char *valor) { return ajusta_subtotal(kDescontoSubtotal, valor); }
int ECFIF_acresc_subtot(const char *valor) { return ajusta_subtotal(kAcrescimoSubtotal, valor); }

}  // extern "C"
