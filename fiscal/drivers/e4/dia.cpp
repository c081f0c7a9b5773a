// The fiscal day of the E4 driver: opening, X reading, Z reduction (with the clock adjustment and the deferred
// mode), the data of the last reduction, the printer state and the check, the clock and summer time.
#include <cstdlib>
#include <cstring>

#include "e4_internal.h"
#include "pvclock.h"
#include "textos.h"

namespace e4 {

namespace {

constexpr int kEsperaReducao = 20;
constexpr int kTolerancia = 60;
constexpr int kGrandeDiferenca = 300;


// The reduction as the options ask: plain, or with the printer clock moved towards the computer's.
int reduz_com_relogio() {
  uint8_t ecf[6];
  int r = fpcomum::relogio_do_ecf(ecf);
  if (r != 0) return r;
  uint8_t cpu[BIOSRTC_TAMANHO_DATA] = {};
  BIOSRTC_le(cpu);
  const long diferenca = static_cast<long>(BIOSRTC_calc_momento(cpu)) - static_cast<long>(BIOSRTC_calc_momento(ecf));
  log(LOG_E4, "ECF: %2x/%02x/%02x %2x:%02x:%02x    CPU: %2x/%02x/%02x %2x:%02x:%02x    Diferenca:%7ld segundos",
      ecf[0], ecf[1], ecf[2], ecf[3], ecf[4], ecf[5], cpu[0], cpu[1], cpu[2], cpu[3], cpu[4], cpu[5], diferenca);
  const char *deslocamento;
  if (diferenca < -kTolerancia) {
    // The printer is ahead: its clock cannot go back past what it printed, so the time is waited out first.
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "AjustandoRelogio");
    espera_segundos(diferenca < -kGrandeDiferenca ? kGrandeDiferenca : kTolerancia);
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    deslocamento = diferenca < -kGrandeDiferenca ? "-0500" : "-0100";
  } else if (diferenca <= kTolerancia) {
    log(LOG_E4, "E4IniCP(%d)", 5);
    return mapeia(E4IniCup(5), "E4IniCup");
  } else {
    deslocamento = diferenca <= kGrandeDiferenca ? "+0100" : "+0500";
  }
  log(LOG_E4, "E4IniCP(%d,%s)", 5, deslocamento);
  return mapeia(E4IniCP(5, deslocamento), "E4IniCP");
}

int reduz() {
  if (acerta_relogio()) {
    log(LOG_E4, "reduz_ajustando_relogio()...");
    return reduz_com_relogio();
  }
  log(LOG_E4, "E4IniCup(5)...");
  return mapeia(E4IniCup(5), "E4IniCup");
}

// A reading followed by a management report, unless the paper is out.
int com_relatorio(const char *nome, int (*leitura)()) {
  log(LOG_ENTRADA, "%s", nome);
  const int r = leitura();
  if (r != 0) return r;
  char status[32];
  if (le_status(status) == 0 && status[5] == '1') return R_PAPEL;
  return ECFIF_abre_relatorio();
}

#if E4_GERACAO == 3
void registra_campo_rz(const char *campo) { log(LOG_E4, "redu_z.c,%d:[%s]", 367, campo); }
#else
// The second generation closes its readings itself: 11 from the closing is success, on any try; 39 is tried
// three more times 2 seconds apart.
int fecha_leitura() {
  auto fecha = [] { return mapeia(E4FimCup(), "E4FimCup"); };
  const int r = fecha();
  if (r != 39) return fechou(r, true) ? 0 : r;
  return tenta_fechar_de_novo(
      [&] {
        log(LOG_E4, "E4FimCup()...");
        return fecha();
      },
      true);
}
#endif

}  // namespace

}  // namespace e4

using namespace e4;

extern "C" {

int ECFIF_abre(void) {
#if E4_GERACAO == 3
  configura();
  log(LOG_ENTRADA, "ECFIF_abre()");
  ECFITAAUX_garante_coo_inicial();
#else
  E4_LOG_ENTRADA("ECFIF_abre()");
#endif
  if (ECFIF_inicio_dia_com_lx != 0) {
    const int r = ECFIF_leitura_x();
    if (r == 0) {
      bloco().estado_dia = kDiaAberto;
      marca_alterado();
    }
    return r;
  }
  bloco().estado_dia = kDiaAberto;
  marca_alterado();
  return 0;
}

int ECFIF_abre_com_relat(void) { return com_relatorio("ECFIF_abre_com_relat()", &ECFIF_abre); }

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "ECFIF_leitura_x()");
  configura();
  log(LOG_E4, "E4IniCup(4)...");
  const int r = mapeia(E4IniCup(4), "E4IniCup");
#if E4_GERACAO == 3
  return r == R_PAPEL ? 0 : r;
#else
  return r != 0 ? r : fecha_leitura();
#endif
}

int ECFIF_leit_x_troca1(void) {
  E4_LOG_ENTRADA("leit_x_troca1()");
  return ECFIF_leitura_x();
}

int ECFIF_leit_x_troca2(void) {
  E4_LOG_ENTRADA("leit_x_troca2()");
  return ECFIF_leitura_x();
}

int ECFIF_leitura_x_com_relat(void) { return com_relatorio("ECFIF_leitura_x_com_relat()", &ECFIF_leitura_x); }

int ECFITA_leitura_x_pela_serial(void) { return ECFIF_NAO_SUPORTADO; }

int ECFIF_reducao_z(void) {
  log(LOG_ENTRADA, "ECFIF_reducao_z()");
  configura();
#if E4_GERACAO == 3
  ECFITAAUX_grava_coo_inicial(2);
#endif
  int r = reduz();
  if (r == 1 || r == 37) {
    // The printer may have reduced all the same: its reduction state tells.
    espera_segundos(kEsperaReducao);
    uint8_t documento = 0, reducao = 0;
    if (le_estados(&documento, &reducao) == 0) {
      if (reducao == 0 || reducao == 1 || reducao == 3) {
        bloco().qtd_pagamentos = 0;
        bloco().estado_dia = 0;
        marca_alterado();
        return 0;
      }
      r = reduz();
    }
  }
#if E4_GERACAO == 3
  return r == R_PAPEL ? 0 : r;
#else
  if (r != 0) return r;
  bloco().qtd_pagamentos = 0;
  bloco().estado_dia = 0;
  marca_alterado();
  log(LOG_E4, "E4FimCup()...");
  return fecha_leitura();
#endif
}

int ECFIF_reducao_z_com_relat(void) { return com_relatorio("ECFIF_reducao_z_com_relat()", &ECFIF_reducao_z); }

int ECFIF_rz_sem_esperar(void) {
  log(LOG_ENTRADA, "ECFIF_rz_sem_esperar()");
  if (ECFIF_modo_reducao != 1) return ECFIF_reducao_z();
  ECFITAAUX_incrementa_crz = 1;
  return 0;
}

int ECFIF_espera_terminar_reducao(void) {
  log(LOG_ENTRADA, "ECFIF_espera_terminar_reducao()");
  if (ECFIF_modo_reducao != 1) return 0;
  ECFITAAUX_incrementa_crz = 0;
  return ECFIF_reducao_z();
}

#if E4_GERACAO == 2
// The second generation's library gives no record of the last reduction.
int ECFIF_le_rz(BIN8 *, int) {
  log(LOG_ENTRADA, "ECFIF_le_rz()");
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_pode_ler_rz(void) {
  log(LOG_ENTRADA, "ECFIF_pode_ler_rz()");
  return 0;
}

int ECFIF_pode_ler_dados_antes_da_rz(void) {
  log(LOG_ENTRADA, "ECFIF_pode_ler_dados_antes_da_rz()");
  return 0;
}
#else
int ECFIF_le_rz(BIN8 *registro, int) {
  if (registro == nullptr) return R_ARGUMENTO;
  char *trabalho = static_cast<char *>(std::calloc(kTamRegistroReducao + 1, 1));
  if (trabalho == nullptr) return R_SEM_MEMORIA;
  char coo[8] = {};
  if (ECFITAAUX_le_de_arquivo_coo_inicial(coo) != 0) std::strcpy(coo, "0");
  _ato8(registro[ECFIF_RZ_COO_INICIAL], coo);
  configura();
  const int r = mapeia(E4DadosUltimaReducaoMFD(trabalho), "E4DadosUltimaReducaoMFD");
  if (r == 0) recorta_reducao(registro, trabalho, &registra_campo_rz);
  std::free(trabalho);
  ECFITAAUX_grava_coo_inicial(2);
  return r;
}
#endif

int ECFIF_pode_reduzir(void) {
  log(LOG_ENTRADA, "ECFIF_pode_reduzir()");
  configura();
  uint8_t documento = 0, reducao = 0;
  if (le_estados(&documento, &reducao) == 0 && (reducao == 0 || reducao == 3) && bloco().estado_dia != kDiaAberto) {
    return 0;
  }
  return 1;
}

int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(driver, data); }

}  // extern "C"
