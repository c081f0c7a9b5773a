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

uint8_t bcd(const char *dois) { return static_cast<uint8_t>(((dois[0] & 0x0F) << 4) | (dois[1] & 0x0F)); }

// The state the interface knows for the pair of E4 states; false for a pair it has no row for. Some rows also
// change the day state or the non-fiscal-document flag.
bool estado_da_interface(uint8_t d, uint8_t r, uint8_t *estado) {
  ITALOCAL_BLOCO &b = bloco();
  const bool livre = d == 0 || (d >= 7 && d <= 12);
  if (livre) {
    const bool dia_aberto = b.estado_dia == kDiaAberto;
    if (r == 0) {
      *estado = 1;
    } else if (d == 0 && (r == 1 || r == 3)) {
      *estado = dia_aberto ? 2 : 1;
    } else if (r == 3) {
      *estado = 1;
      if (dia_aberto) {
        *estado = 4;
        b.cnf_aberto = 1;
        marca_alterado();
      }
    } else {
      *estado = 2;
      if (b.cnf_aberto == 1) {
        *estado = 4;
        b.estado_dia = kDiaAberto;
        marca_alterado();
      }
    }
    return true;
  }
  switch (d) {
    case 2: *estado = 3; return true;
    case 3: *estado = 13; return true;
    case 4: case 6: *estado = 9; return true;
    case 5: *estado = 10; return true;
    case 13: case 17: case 18: *estado = 5; return true;
    case 14: *estado = 7; return true;
    case 16: *estado = 8; return true;
    case 19: case 20: case 21: case 22: case 23: case 25: *estado = 4; return true;
    default: return false;
  }
}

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
// The second generation closes its readings itself: 11 from the closing is success, 39 is tried three more
// times 2 seconds apart.
int fecha_leitura() {
  auto fecha = [] { return mapeia(E4FimCup(), "E4FimCup"); };
  const int r = fecha();
  if (r == R_PAPEL) return 0;
  return retenta_fechamento(r, [&] {
    log(LOG_E4, "E4FimCup()...");
    return fecha();
  });
}
#endif

// Summer time switched on (1) or off (0) when the printer's differs.
int ajusta_verao(int entra) {
  configura();
  char data[9], hora[5], dia[9];
  uint8_t verao = 0;
  const int r = le_data(data, hora, &verao, dia);
  if (r != 0) return r;
  if (verao != (entra != 0 ? 0 : 1)) return 0;
  log(LOG_E4, "E4Verao(%d)...", entra);
  return mapeia(E4Verao(entra), "E4Verao");
}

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

int ECFIF_le_estado_do_ecf(uint8_t *estado) {
  configura();
  uint8_t documento = 0, reducao = 0;
  const int r = le_estados(&documento, &reducao);
  if (r != 0) return r;
  uint8_t s = 0;
  if (!estado_da_interface(documento, reducao, &s)) return 1;
  log(LOG_E4, "Estad=%u(EstadCup=%u:EstadRed=%u).", s, documento, reducao);
  if (estado != nullptr) *estado = s;
  return 0;
}

int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "ECFIF_verifica()...");
  configura();
  char status[32];
  if (le_status(status) == 0 && status[5] == '1') return R_PAPEL;
  uint8_t documento = 0, reducao = 0;
  const int r = le_estados(&documento, &reducao);
  if (r != 0) return r;
  int v = R_DIA;
#if E4_GERACAO == 2
  // No date comparison on this generation.
  if (documento == 0 && (reducao == 0 || reducao == 1 || reducao == 3)) v = 0;
#else
  if (documento == 0 || documento == 2) {
    if (reducao == 0 || reducao == 1) {
      v = 0;
    } else if (reducao == 2 || reducao == 3) {
      char data[9], hora[5], dia[9];
      uint8_t verao = 0;
      if (le_data(data, hora, &verao, dia) == 0 && std::strcmp(data, dia) == 0) v = 0;
    }
  }
#endif
  log(LOG_ENTRADA, "ECFIF_verifica()=%d(Cup=%u:Red=%u).", v, documento, reducao);
  return v;
}

int ECFIF_le_relogio(void) {
  configura();
  char data[9], hora[5], dia[9];
  uint8_t verao = 0;
  const int r = le_data(data, hora, &verao, dia);
  if (r != 0) return r;
  auto *s = reinterpret_cast<uint8_t *>(ECFIF_retornado);
  s[0] = bcd(data);
  s[1] = bcd(data + 2);
  s[2] = bcd(data + 4);
  s[3] = bcd(data + 6);
  s[4] = bcd(hora);
  s[5] = bcd(hora + 2);
  s[6] = 0;
  s[7] = verao == 1 ? 1 : 0;
  ECFIF_tam_retorno = 8;
  log(LOG_E4, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
  return 0;
}

int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(driver, data); }

int ECFIF_entra_verao(void) {
  log(LOG_ENTRADA, "ECFIF_entra_verao()");
  return ajusta_verao(1);
}

int ECFIF_sai_verao(void) {
  log(LOG_ENTRADA, "ECFIF_sai_verao()");
  return ajusta_verao(0);
}

}  // extern "C"
