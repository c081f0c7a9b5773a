// The printer's clock brought towards the terminal's for a Z reading: read, compared, waited for when the
// printer is ahead, and moved by at most a few minutes.
#include <cstring>

#include "fpcomum.h"
#include "pvclock.h"
#include "pvecfif.h"

namespace fpcomum {

namespace {

constexpr int kRelogioCurto = 30;      // the clock answer was shorter than the record
constexpr int kTolerancia = 60;        // seconds of difference left alone
constexpr int kMaximoAjuste = 293;     // seconds the clock moves at most per reduction

}  // namespace

// Day, month, year, hour, minute and second of the clock record of ECFIF_le_relogio (its century skipped).
int relogio_do_ecf(uint8_t *ecf) {
  const int r = ECFIF_le_relogio();
  if (r != 0) return r;
  if (ECFIF_tam_retorno < 7) return kRelogioCurto;
  const uint8_t *lido = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  const uint8_t registro[6] = {lido[0], lido[1], lido[3], lido[4], lido[5], lido[6]};
  std::memcpy(ecf, registro, sizeof registro);
  return 0;
}

int diferenca_do_relogio(uint8_t bit, uint8_t *ecf, long *diferenca) {
  const int r = relogio_do_ecf(ecf);
  if (r != 0) return r;
  uint8_t cpu[BIOSRTC_TAMANHO_DATA] = {};
  BIOSRTC_le(cpu);
  *diferenca = static_cast<long>(BIOSRTC_calc_momento(cpu)) - static_cast<long>(BIOSRTC_calc_momento(ecf));
  log(bit, "ECF: %2x/%02x/%02x %2x:%02x:%02x    CPU: %2x/%02x/%02x %2x:%02x:%02x    Diferenca:%7ld segundos", ecf[0],
      ecf[1], ecf[2], ecf[3], ecf[4], ecf[5], cpu[0], cpu[1], cpu[2], cpu[3], cpu[4], cpu[5], *diferenca);
  return 0;
}

int relogio_corrigido(const Driver &d, uint8_t *ecf, bool rele_apos_espera) {
  long diferenca = 0;
  int r = diferenca_do_relogio(d.bit_fornecedor, ecf, &diferenca);
  if (r != 0) return r;
  if (diferenca < -kTolerancia) {
    // The printer's clock cannot go back past documents it already printed: wait the correction out first.
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "AjustandoRelogio");
    const int n = diferenca < -kMaximoAjuste ? kMaximoAjuste : static_cast<int>(-diferenca);
    espera_segundos(d, diferenca < -kMaximoAjuste ? kMaximoAjuste : kTolerancia);
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    if (rele_apos_espera) {
      r = relogio_do_ecf(ecf);
      if (r != 0) return r;
    }
    atrasa_relogio(ecf, n);
  } else if (diferenca > kTolerancia) {
    adianta_relogio(ecf, diferenca > kMaximoAjuste ? kMaximoAjuste : static_cast<int>(diferenca));
  }
  return 0;
}

}  // namespace fpcomum
