// Carried sale entry points: the sale opening with a text and the discount on the last item sold.
#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

int inic_venda_txt(const Driver &d, const char *texto) {
  log(d.bit_entrada, "inic_venda_txt(%s)...", ou_null(texto));
  const int r = ECFIF_inicio_venda();
  log(d.bit_resultado, "inic_venda_txt()=%d.", r);
  return r;
}

int desconto_item(const Driver &d, const char *valor) {
  log(d.bit_entrada, "desconto_item(%s)...", ou_null(valor));
  int item = 0;
  int r = d.le_numero_de_itens(&item);
  if (r == 0) {
    log(d.bit_resultado, "RegItLib:%d.", item);
    r = ECFIF_desc_item_pos(item, valor);
  }
  log(d.bit_resultado, "desconto_item(%s)=%d.", ou_null(valor), r);
  return r;
}

}  // namespace fpcomum
