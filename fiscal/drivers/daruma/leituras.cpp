// The X reading and the Z reduction, sent with the printer's clock moved toward the terminal's when asked, and
// taken as done when the Z counter moved, the framework says it was made, or the day shows closed.
#include <cstdio>
#include <cstring>

#include "daruma_internal.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

constexpr int kEsperaPapel = 15;
constexpr int kEsperaFalha = 60;
constexpr int kJaReduzido = 18;
constexpr int kNovaTentativa = 2;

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

// The reduction command; a failure after which the Z counter moved counts as done.
int tentativa_rz(bool corrige, bool conhecido, uint64_t antes) {
  int r = comando_rz(corrige);
  uint64_t depois = 0;
  if (r != 0 && conhecido && le_contador_reducao_z(&depois) == 0 && depois != antes) {
    log(LOG_RESULTADO, "CRZ: reducao_z() tratado como OK.");
    r = 0;
  }
  return r;
}

// The printer's state, read again every minute until it answers.
int estado_apos_falha() {
  uint8_t estado = 0;
  while (consulta_estado(&estado) != 0) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo estado ECF");
    espera_segundos(kEsperaFalha);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  return estado;
}

int reducao() {
  // Paper trouble never stops the day from closing; it only costs a wait.
  if (verifica_papel(1) != 0) espera_segundos(kEsperaPapel);
  grava_coo_inicial(2);
  uint64_t antes = 0;
  const int c = le_contador_reducao_z(&antes);
  if (c != 0) log(LOG_RESULTADO, "le_contador_reducao_z()=%d.", c);
  log(LOG_RESULTADO, "CRZ: %d antes.", static_cast<int>(antes));
  int r = conecta();
  if (r != 0) return r;
  r = tentativa_rz(true, c == 0, antes);
  if (r == kNovaTentativa) r = tentativa_rz(false, c == 0, antes);
  if (r == kJaReduzido) {
    log(LOG_RESULTADO, "reducao_z()=%d, tratado como OK.", r);
    r = 0;
  } else if (r != 0 && !falha_de_ligacao(r) && estado_apos_falha() == ECFIF_ESTADO_DIA_FECHADO) {
    log(LOG_RESULTADO, "reducao_z()=%d, tratado como OK.", r);
    r = 0;
  }
  if (r == 0) {
    Bloco &b = bloco();
    b.qtd_pagamentos = 0;
    b.documento_aberto = DOC_NENHUM;
    b.situacao_jornada = DIA_FECHADO;
    marca_alterado();
  }
  return r;
}

}  // namespace

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "leitura_x()...");
  zera_repeticao();
  int r = conecta();
  if (r == 0) r = chama(fn::LeituraX);
  log(LOG_RESULTADO, "leitura_x()=%d.", r);
  if (r != 0) marca_repeticao(REP_LEITURA_X);
  return r;
}

int ECFIF_reducao_z(void) {
  log(LOG_ENTRADA, "reducao_z()...");
  zera_repeticao();
  const int r = reducao();
  log(LOG_RESULTADO, "reducao_z()=%d.", r);
  if (r != 0) marca_repeticao(REP_REDUCAO_Z);
  return r;
}

}  // extern "C"
