// The day's readings: the X reading (command 102, with a report), the Z reduction with its counter check and the
// printer clock brought towards the terminal's, the reduction followed by a report, and whether the day may be
// reduced or its last reduction read.
#include <cstdio>
#include <cstring>

#include "pvecfif.h"
#include "recortes.h"
#include "sweda_internal.h"

using namespace sweda;

namespace {

// reducao returns this instead of passing -2 through mapeia.
constexpr int kCrzSemAcerto = 2;   // the library's -2: the reduction refused the date and time given

// Reads the reduction counter fresh, not from the information cache: 4 digits at offset 45 of the
// RFD text.
int le_crz(uint64_t *crz) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char texto[1024] = "";
  const int v = ECF_GeraRFD(texto);
  log(LOG_RESULTADO, "ECF_GeraRFD(%s)=%d(*).", texto, v);
  r = mapeia(v);
  if (r == 0) *crz = numero_em(texto, 45, 4);
  return r;
}

// With clock adjustment on and corrige set, each corrected BCD byte is printed as two hex digits,
// so 0x31 0x12 0x24 becomes "311224"; otherwise empty date and time are sent.
int reducao(bool corrige) {
  int v;
  if (ECFSWAUX_acerta_relogio != 0 && corrige) {
    uint8_t ecf[6];
    const int r = fpcomum::relogio_corrigido(driver, ecf, true);
    if (r != 0) return r;
    char data[8], hora[8];
    std::snprintf(data, sizeof data, "%02X%02X%02X", ecf[0], ecf[1], ecf[2]);
    std::snprintf(hora, sizeof hora, "%02X%02X%02X", ecf[3], ecf[4], ecf[5]);
    v = ECF_ReducaoZ(data, hora);
    log(LOG_RESULTADO, "ECF_ReducaoZ(%s,%s)=%d(*).", data, hora, v);
  } else {
    v = ECF_ReducaoZ("", "");
    log(LOG_RESULTADO, "ECF_ReducaoZ()=%d(*).", v);
  }
  if (v == -2) return kCrzSemAcerto;
  return mapeia(v);
}

// Callbacks for fpcomum::Reducao, in the order of its initializer below: paper is never reported
// missing, and the day counts as closed only when the state says so.
int sem_papel(int) { return 0; }
int conecta() { return SWDCONLOCAL_configura_porta(); }
bool dia_fechado(int) { return estado_do_ecf() == ECFIF_ESTADO_DIA_FECHADO; }
void nada() {}

}  // namespace

namespace sweda {

// An unreadable status word counts as "may reduce"; otherwise bit 0x4 of digit 5 must be set and
// bit 0x2 clear.
int pode_reduzir_uma_vez() {
  char palavra[16];
  if (SWDCONLOCAL_le_status(palavra) != 0) return 1;
  const int d = digito_status(palavra, 5);
  return (d & 0x4) != 0 && (d & 0x2) == 0 ? 1 : 0;
}

}  // namespace sweda

extern "C" {

int ECFSW_leitura_x(int relatorio) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  SWDCONLOCAL_inicia_passo();
  comando(CMD_LEITURA_X, {}, false);
  // With a report, the queued command is finished by formata_cmdrelatorio instead of
  // executa_passo.
  if (relatorio > 0) return SWDCONLOCAL_formata_cmdrelatorio(relatorio, 1);
  return executa_passo();
}

int ECFIF_leitura_x(void) { return ECFSW_leitura_x(0); }

int ECFIF_leitura_x_com_relat(void) { return ECFSW_leitura_x(1); }

int ECFIF_reducao_z(void) {
  log(LOG_ENTRADA, "reducao_z()...");
  // Cleared first and set to repeat the reduction only when it fails.
  ECFSWAUX_o_que_repetir = REPETE_NADA;
  static const fpcomum::Reducao z = {&sem_papel, &conecta, &le_crz, &reducao, &dia_fechado, &nada};
  const int r = fpcomum::reducao_z(driver, z);
  log(LOG_RESULTADO, "reducao_z()=%d.", r);
  if (r != 0) ECFSWAUX_o_que_repetir = REPETE_REDUCAO_Z;
  return r;
}

int ECFIF_reducao_z_com_relat(void) {
  log(LOG_ENTRADA, "reducao_z_com_relat()...");
  ECFSWAUX_o_que_repetir = REPETE_NADA;
  const int r = ECFIF_reducao_z();
  if (r == 0) {
    // A failure to open the report is only logged; the reduction's result is what is returned.
    const int relatorio = ECFIF_abre_relatorio();
    if (relatorio != 0) log(LOG_RESULTADO, "reducao_z_com_relat()=%d, tratado como OK.", relatorio);
  }
  log(LOG_RESULTADO, "abre_com_relat()=%d.", r);
  // Overwrites the value set by the nested ECFIF_reducao_z so that the repeat includes the report.
  if (r != 0) ECFSWAUX_o_que_repetir = REPETE_REDUCAO_Z_COM_RELAT;
  return r;
}

int ECFSW_reducao_z(int com_relatorio) {
  return com_relatorio != 0 ? ECFIF_reducao_z_com_relat() : ECFIF_reducao_z();
}

// Uses the same 1.15 gate that ECFIF_le_rz checks.
int ECFIF_pode_ler_rz(void) { return ECFSW_eh_versao_1_15(); }

}  // extern "C"
