// The X reading and the Z reduction, sent with the printer's clock moved toward the terminal's when asked, and
// taken as done when the Z counter moved, the framework says it was made, or the day shows closed.
#include <cstdio>
#include <cstring>

#include "daruma_internal.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

constexpr int kEsperaFalha = 60;

// The Z counter: characters 3 to 6 of information 20.
int le_contador_reducao_z(uint64_t *crz) {
  int r = conecta();
  char texto[16] = "";
  if (r == 0) r = le_informacao(texto, 12, 20, -1);
  if (r != 0) return r;
  char campo[8] = "";
  if (std::strlen(texto) > 3) std::snprintf(campo, sizeof campo, "%.4s", texto + 3);
  *crz = numero(campo);
  return 0;
}

int comando_rz(bool corrige) {
  uint8_t ecf[6];
  int r = opcoes().acerta_relogio != 0 && corrige ? fpcomum::relogio_corrigido(driver, ecf, true)
                                                   : fpcomum::relogio_do_ecf(ecf);
  if (r != 0) return r;
  char data[16], hora[16];
  std::snprintf(data, sizeof data, "%02X%02X%02X", ecf[0], ecf[1], ecf[2]);
  std::snprintf(hora, sizeof hora, "%02X%02X%02X", ecf[3], ecf[4], ecf[5]);
  r = conecta();
  if (r != 0) return r;
  log(LOG_ENTRADA, "iReducaoZ_ECF_Daruma(%s,%s)...", data, hora);
  r = chama(fn::ReducaoZ, static_cast<const char *>(data), static_cast<const char *>(hora));
  if (r != 0) espera_segundos(kEsperaFalha);
  return r;
}

// After a failure the printer's state is read again every minute until it answers: a day closed means done. A
// state read that cannot be bound never answers: the failure stands.
bool dia_fechado(int falha) {
  if (falha_de_ligacao(falha)) return false;
  uint8_t estado = 0;
  int r;
  while ((r = consulta_estado(&estado)) != 0 && !falha_de_ligacao(r)) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo estado ECF");
    espera_segundos(kEsperaFalha);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  return r == 0 && estado == ECFIF_ESTADO_DIA_FECHADO;
}

const fpcomum::Reducao kReducao = {&verifica_papel, &conecta, &le_contador_reducao_z, &comando_rz, &dia_fechado,
                                   &marca_dia_fechado};

}  // namespace

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_leitura_x(void) {
  return fpcomum::entrada(driver, "leitura_x", REP_LEITURA_X, [] {
    const int r = conecta();
    return r != 0 ? r : chama(fn::LeituraX);
  });
}

int ECFIF_reducao_z(void) {
  return fpcomum::entrada(driver, "reducao_z", REP_REDUCAO_Z, [] { return fpcomum::reducao_z(driver, kReducao); });
}

}  // extern "C"
