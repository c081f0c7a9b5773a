// The carried opening of a management report of the type "ZRELATG.TMP" names (in a source of its own: only the
// drivers with the template's report opening link it).
#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

namespace {
constexpr const char *kArquivoRelatorio = "ZRELATG.TMP";
}

int abre_relatorio(const Driver &d) {
  int32_t tipo = 0;
  const int32_t padrao = d.relatorio_padrao();
  if (le_numero_de_arquivo(kArquivoRelatorio, 2, &tipo) == 0) tipo = padrao;
  int r = ECFIF_c85_abrir_relatorio(tipo);
  if (r == ECFIF_ERRO_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(padrao);
    log(d.bit_resultado, "assume padrao: abre_relatorio()=%d.", r);
  }
  return r;
}

}  // namespace fpcomum
