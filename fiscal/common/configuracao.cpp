// The configuration record filled once per process, with defaults while the printer cannot be read.
#include <cstring>

#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

int pega_configuracao(const Driver &d) {
  const int ultimo = d.ultimo_byte_cfg > 2 ? d.ultimo_byte_cfg : 2;
  for (int i = 2; i <= ultimo; ++i) {
    if (ECFIF_cfg[i] != 0) return 0;
  }
  log(d.bit_entrada, "pega_configuracao()...");
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  if (r != 0) {
    // The bytes of the version answer that tell the application the printer's width and kind.
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    if (d.cfg_padrao != nullptr) {
      std::memcpy(ECFIF_cfg + 5, d.cfg_padrao, 4);
    } else {
      ECFIF_cfg[5] = static_cast<uint8_t>(d.colunas());
      ECFIF_cfg[6] = 0;
      ECFIF_cfg[7] = 1;
      ECFIF_cfg[8] = '-';
    }
  } else if (d.cfg_garante_coo) {
    garante_coo_inicial(d);
  }
  log(d.bit_resultado, "pega_configuracao()=%d", r);
  return r;
}

}  // namespace fpcomum
