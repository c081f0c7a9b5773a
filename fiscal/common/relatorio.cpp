// The management report opened by the index of "ZRELATG.TMP" through the template's report command; apart from
// the other carried entries, since a driver without that command links them all the same.
#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

int abre_relatorio(const Driver &d) {
  int32_t tipo = 0;
  const int32_t padrao = d.relatorio_padrao();
  if (le_numero_de_arquivo("ZRELATG.TMP", 2, &tipo) == 0) tipo = padrao;
  int r = ECFIF_c85_abrir_relatorio(tipo);
  if (r == ECFIF_ERRO_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(padrao);
    log(d.bit_resultado, "assume padrao: abre_relatorio()=%d.", r);
  }
  return r;
}

}  // namespace fpcomum
