// Carried sale entry points: the sale opening with the consumer or a text, and the discount on the last item sold.
#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

// The text only reaches the log; the opening itself is ECFIF_inicio_venda's, and its result is
// returned unchanged.
int inic_venda_txt(const Driver &d, const char *texto) {
  log(d.bit_entrada, "inic_venda_txt(%s)...", ou_null(texto));
  const int r = ECFIF_inicio_venda();
  log(d.bit_resultado, "inic_venda_txt()=%d.", r);
  return r;
}

int inicio_venda(const Driver &d, int (*inicia_cf)(const char *doc, const char *nome, const char *endereco)) {
  log(d.bit_entrada, "inicio_venda()...");
  // The repetition mark is cleared before each attempt and set again only when inicia_cf fails, so
  // a later successful opening leaves no mark behind.
  d.zera_repeticao();
  // Consumer fields 1 to 3 go in as doc, nome and endereco, each as null when empty;
  // campo_consumidor must never return null, since its first character is read.
  auto ou_ausente = [&d](int campo) -> const char * {
    const char *texto = d.campo_consumidor(campo);
    return texto[0] != '\0' ? texto : nullptr;
  };
  const int r = inicia_cf(ou_ausente(1), ou_ausente(2), ou_ausente(3));
  log(d.bit_resultado, "inicio_venda()=%d.", r);
  if (r != 0) d.marca_repeticao(repeticao::REP_INICIO_VENDA);
  return r;
}

int desconto_item(const Driver &d, const char *valor) {
  log(d.bit_entrada, "desconto_item(%s)...", ou_null(valor));
  int item = 0;
  // The item count serves as the position of the last item sold, so the discount goes on that
  // position; a failing read skips the discount and returns its code.
  int r = d.le_numero_de_itens(&item);
  if (r == 0) {
    log(d.bit_resultado, "RegItLib:%d.", item);
    r = ECFIF_desc_item_pos(item, valor);
  }
  log(d.bit_resultado, "desconto_item(%s)=%d.", ou_null(valor), r);
  return r;
}

}  // namespace fpcomum
