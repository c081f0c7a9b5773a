// The serial drivers' COO-of-day file: the COO of the day's first document, written before the day's reduction.
#include <cstdio>
#include <cstring>

#include "fpcomum.h"
#include "fpserial_leituras.h"

namespace fpserial {

int grava_coo_do_dia(const fpcomum::Driver &d, long coo, int n) {
  for (int i = 0; i < n; ++i) {
    coo = (coo + 1) % 1000000;
    if (coo == 0) coo = 1;
  }
  char texto[16];
  std::snprintf(texto, sizeof texto, "%ld", coo);
  const int r = fpcomum::grava_arquivo(d, d.arquivo_coo, texto, static_cast<int>(std::strlen(texto)));
  if (r == 0) {
    fpcomum::log(d.bit_resultado, "gr(%s,%s).", d.arquivo_coo, texto);
  } else {
    fpcomum::log(d.bit_resultado, "gr(%s,%s)=%d.", d.arquivo_coo, texto, r);
  }
  return r;
}

}  // namespace fpserial
