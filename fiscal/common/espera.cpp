// The waits of the drivers: they keep the application's waiting hook running while the time passes.
#include "fpcomum.h"
#include "pvclock.h"
#include "pvfpbase.h"

namespace fpcomum {

void retardo(const Driver &d, long milissegundos) {
  if (milissegundos <= 0) return;
  log(d.bit_espera, "retardo(%ldms)...", milissegundos);
  BIOSRTC_FTIME inicio{};
  BIOSRTC_ftime(&inicio);
  const long long t0 = static_cast<long long>(inicio.segundos) * 1000 + inicio.milisegundos;
  for (;;) {
    ECFCOMUM_escalador();
    BIOSRTC_FTIME agora{};
    BIOSRTC_ftime(&agora);
    const long long t = static_cast<long long>(agora.segundos) * 1000 + agora.milisegundos;
    // A clock set back ends the wait rather than stretching it.
    if (t - t0 > milissegundos || t < t0) break;
  }
  log(d.bit_espera, "retardo().");
}

void espera_segundos(const Driver &d, int segundos) { retardo(d, static_cast<long>(segundos) * 1000); }

void aviso_por(const Driver &d, int codigo, const char *texto, int segundos) {
  ECFIF_avisa_txt_motivo(codigo, texto);
  espera_segundos(d, segundos);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

}  // namespace fpcomum
