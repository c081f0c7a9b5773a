// What the vendor-library drivers' document-station entries share: the end of an operation and the cheque's date.
#include <cstdio>
#include <cstring>

#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

// Always answers 0. A failure listed in silenciosos skips the notice and the ejection, but it is
// still logged as treated and the wait for the station still runs.
int conclui_estacao(const Driver &d, const char *nome, int r, const char *aviso_ok, int segundos_ok,
                    std::initializer_list<int> silenciosos, void (*espera_livre)(), const char *sucesso) {
  bool silencioso = false;
  for (int s : silenciosos) silencioso = silencioso || r == s;
  if (r == 0) {
    aviso_por(d, ECFIF_AVISO_TEXTO, aviso_ok, segundos_ok);
    ECFCHQ_cancela_cheque();
    if (sucesso != nullptr) {
      log(d.bit_resultado, "%s", sucesso);
    } else {
      log(d.bit_resultado, "%s()=%d.", nome, r);
    }
  } else if (!silencioso) {
    aviso_por(d, ECFIF_AVISO_TEXTO, "ImpressoraFalhou", 5);
    ECFCHQ_cancela_cheque();
  }
  if (espera_livre != nullptr) espera_livre();
  if (r != 0) log(d.bit_resultado, "%s()=%d, tratado como OK.", nome, r);
  return 0;
}

// saida needs 9 bytes. Eight characters are copied as they stand. Otherwise the first four are
// followed by "20" and the next two, so "ddmmyy" becomes "ddmm20yy". A shorter text gives fewer
// characters.
void data_do_cheque(char *saida, const char *data) {
  const char *t = data != nullptr ? data : "";
  const size_t n = std::strlen(t);
  if (n == 8) {
    std::snprintf(saida, 9, "%.8s", t);
  } else {
    std::snprintf(saida, 9, "%.4s20%.2s", t, n > 4 ? t + 4 : "");
  }
}

}  // namespace fpcomum
