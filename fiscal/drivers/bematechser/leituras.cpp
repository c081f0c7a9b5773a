// The Bematech serial driver's X and Z readings: the reduction (with the printer's clock brought towards the host's
// when asked), the MFD printers' work after it, and the last reduction's figures into the application's record.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "bematechser_internal.h"
#include "pvclock.h"
#include "pvvalue.h"

namespace bmtc {

namespace {

// Runs the X readings, the Z reduction and the read-back of the last reduction's figures into the
// application's record. The reduction first records the next day's first COO. It then sends
// command 5, either plain or with a corrected clock. On MFD printers it polls until the printer is
// idle, and only then marks the local block as reduced. ECFIF_le_rz tries its command up to five
// times and turns the answer's BCD fields into decimal text slots.
constexpr int kTolerancia = 60;     // seconds of difference left alone
constexpr int kMaximoAjuste = 293;  // seconds the clock moves at most
// Limit of the post-reduction poll, measured in fpserial::tempo_sistema differences; the log shows
// it as 7800 / 60 = 130.
constexpr long kEsperaBitmap = 7800;

// 24 characters hold the 20 digits of the largest uint64_t and the terminator.
void grava_slot(BIN8 *registro, int slot, uint64_t valor) {
  char texto[24];
  std::snprintf(texto, sizeof texto, "%" PRIu64, valor);
  _ato8(registro[slot], texto);
}

// The printer's clock moved at most 293 seconds towards the host's, and the reduction that takes it.
int reduz_acertando_relogio() {
  uint8_t ecf[6];
  int r = fpcomum::relogio_do_ecf(ecf);
  if (r != 0) return r;
  uint8_t cpu[BIOSRTC_TAMANHO_DATA] = {};
  BIOSRTC_le(cpu);
  const long d = static_cast<long>(BIOSRTC_calc_momento(cpu)) - static_cast<long>(BIOSRTC_calc_momento(ecf));
  log(LOG_RESULTADO, "ECF: %2x/%02x/%02x %2x:%02x:%02x    CPU: %2x/%02x/%02x %2x:%02x:%02x    Diferenca:%7ld segundos",
      ecf[0], ecf[1], ecf[2], ecf[3], ecf[4], ecf[5], cpu[0], cpu[1], cpu[2], cpu[3], cpu[4], cpu[5], d);
  if (d < -kTolerancia) {
    // A clock cannot go back past documents already printed: the difference is waited out first.
    const int w = -d < kMaximoAjuste ? static_cast<int>(-d) : kMaximoAjuste;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "AjustandoRelogio");
    espera_segundos(w);
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    // d = -100 waits 100 seconds and passes 100; d = -500 waits and passes only 293, so a single
    // reduction closes at most that much of the gap.
    fpcomum::atrasa_relogio(ecf, w);
  } else if (d > kTolerancia) {
    // d = 90 passes 90 and d = 400 passes 293; between -60 and 60 the clock is sent as read.
    fpcomum::adianta_relogio(ecf, d < kMaximoAjuste ? static_cast<int>(d) : kMaximoAjuste);
  }
  // A space separates the two groups of three bytes only when bit 0 of
  // ECFBMTCAUX_modo_acerta_relogio is clear and the model is not 7, 10 or 12. The 16 characters
  // hold 12 hex digits, the space and the terminator.
  const bool com_branco = (ECFBMTCAUX_modo_acerta_relogio & 1) == 0 && !modelo_em({7, 10, 12});
  char texto[16];
  std::snprintf(texto, sizeof texto, com_branco ? "%02X%02X%02X %02X%02X%02X" : "%02X%02X%02X%02X%02X%02X", ecf[0], ecf[1],
                ecf[2], ecf[3], ecf[4], ecf[5]);
  return exec_texto(5, texto);
}

// After a reduction the MFD printers keep working for a while: two good readings of variable 17 in a row end it.
void espera_bitmap() {
  log(LOG_ENTRADA, "RZ:vai esperar bitmap(%dm).", static_cast<int>(kEsperaBitmap / 60));
  espera_segundos(5);
  const long inicio = fpserial::tempo_sistema();
  int seguidas = 0;
  while (fpserial::tempo_sistema() - inicio < kEsperaBitmap) {
    espera_segundos(1);
    const int r = ECFBMTC_le_parametro(17);
    // A printer still busy does not answer: the good readings are counted again, within the same wait.
    if (r == FALHA_TEMPO) {
      seguidas = 0;
      continue;
    }
    // Any other failure ends the wait early, and ECFIF_reducao_z still treats the reduction as
    // done.
    if (r != 0) {
      log(LOG_ENTRADA, "RZ:saindo da espera(falha %d).", r);
      return;
    }
    if (++seguidas == 2) {
      log(LOG_ENTRADA, "RZ:fim do bitmap.");
      return;
    }
  }
  log(LOG_ENTRADA, "RZ:timeout.");
}

}  // namespace

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "leitura_x()");
  // The day state is read before the command runs; after a good reading the document is cleared
  // unless the day was already reduced.
  const uint8_t dia = bloco().dia;
  const int r = ECFBMTC_exec(6);
  if (r == 0 && dia != BMTCLOCAL_DIA_REDUZIDO) muda_documento(BMTCLOCAL_DOC_NENHUM);
  log(LOG_RESULTADO, "leitura_x()=%d.", r);
  return r;
}

int ECFIF_leit_x_troca1(void) { return fpcomum::leit_x_troca(driver, 1); }
int ECFIF_leit_x_troca2(void) { return fpcomum::leit_x_troca(driver, 2); }

int ECFIF_leitura_x_com_relat(void) {
  log(LOG_ENTRADA, "leitura_x_com_relat()");
  zera_repeticao();
  int r = 0;
  // MFD printers take the reading with command 6 and then open the report separately; the others
  // do both with command 20.
  if (mfd()) {
    r = ECFBMTC_exec(6);
    if (r == 0) r = ECFIF_abre_relatorio();
  } else {
    r = ECFBMTC_exec(20);
  }
  if (r == 0) {
    BMTCLOCAL_BLOCO &b = bloco();
    b.documento = BMTCLOCAL_DOC_RELATORIO;
    b.dia = BMTCLOCAL_DIA_ABERTO;
    esvazia_linhas();
  } else {
    marca_repeticao(REP_LEITURA_X_COM_RELAT);
  }
  log(LOG_RESULTADO, "leitura_x_com_relat()=%d.", r);
  return r;
}

int ECFIF_reducao_z(void) {
  zera_repeticao();
  BMTCLOCAL_grava_coo_do_proximo_dia();
  int r = 0;
  if (ECFBMTCAUX_acerta_relogio != 0) {
    r = reduz_acertando_relogio();
    log(LOG_RESULTADO, "reduz_ajustando_relogio()=%d.", r);
  } else {
    r = ECFBMTC_exec(5);
    log(LOG_ENTRADA, "reducao_z()=%d.", r);
  }
  ECFIF_libera_memoria();
  if (r != 0) {
    marca_repeticao(REP_REDUCAO_Z);
    return r;
  }
  // The block becomes reduced only after a successful reduction and, on MFD printers, after the
  // wait; the payment count starts again at zero.
  if (mfd()) espera_bitmap();
  BMTCLOCAL_BLOCO &b = bloco();
  b.documento = BMTCLOCAL_DOC_NENHUM;
  b.dia = BMTCLOCAL_DIA_REDUZIDO;
  b.qtd_pagamentos = 0;
  marca_alterado();
  return 0;
}

int ECFIF_rz_sem_esperar(void) {
  log(LOG_ENTRADA, "rz_sem_esperar()");
  return ECFIF_reducao_z();
}

int ECFIF_reducao_z_com_relat(void) {
  log(LOG_ENTRADA, "reducao_z_com_relat()");
  return ECFIF_reducao_z();
}

int ECFIF_pode_reduzir(void) {
  log(LOG_ENTRADA, "pode_reduzir()...");
  log(LOG_RESULTADO, "pode_reduzir()=%d.", 1);
  return 1;
}

// These return so_registra's result plus 1, or plus 1 only on MFD printers.
int ECFIF_pode_ler_dados_antes_da_rz(void) { return fpcomum::so_registra(driver, "pode_ler_dados_antes_da_rz()") + 1; }
int ECFIF_pode_ler_rz(void) { return fpcomum::so_registra(driver, "pode_ler_rz()") + (mfd() ? 1 : 0); }
int ECFIF_espera_terminar_reducao(void) { return 0; }

int ECFIF_le_rz(BIN8 *registro, int) {
  if (!mfd()) return FALHA_NAO_SUPORTADO;
  if (registro == nullptr) return FALHA_ARGUMENTO;
  int r = 0;
  char coo_do_dia[8] = {};
  uint8_t servicos[2] = {};
  // Each try rereads the day's first COO, falling back to "0", and variable 29, whose two bytes
  // flag service rates. A failed read of variable 29 leaves both bytes zero, so every rate is then
  // filed as ICMS.
  for (int tentativa = 0; tentativa < 5; ++tentativa) {
    if (ECFBMTCAUX_le_de_arquivo_coo_inicial(coo_do_dia) != 0) std::strcpy(coo_do_dia, "0");
    servicos[0] = servicos[1] = 0;
    if (le_variavel(29) == 0) std::memcpy(servicos, dados(), 2);
    r = ECFBMTC_exec(88);
    if (r == 0) break;
  }
  if (r != 0) return r;
  // Three one-byte BCD fields a, b and c become a*1000000 + b*10000 + 2000 + c; for a=1, b=2, c=3
  // that is 1022003.
  const uint64_t data = bcd_dos_dados(618, 1) * 1000000 + bcd_dos_dados(619, 1) * 10000 + 2000 + bcd_dos_dados(620, 1);
  grava_slot(registro, ECFIF_RZ_DATA, data);
  grava_slot(registro, ECFIF_RZ_COO, bcd_dos_dados(5, 3));
  grava_slot(registro, ECFIF_RZ_CRZ, bcd_dos_dados(3, 2));
  grava_slot(registro, ECFIF_RZ_CRO, bcd_dos_dados(1, 2));
  grava_slot(registro, 4, bcd_dos_dados(22, 2));
  const uint64_t gt = bcd_dos_dados(150, 9);
  grava_slot(registro, ECFIF_RZ_GT, gt);
  static const int kTotais[][2] = {{7, 327},  {8, 334},  {9, 341},  {10, 348}, {11, 313}, {12, 320},
                                   {13, 285}, {14, 271}, {15, 278}, {16, 306}, {17, 292}, {18, 299}};
  uint64_t soma = 0;
  for (const auto &t : kTotais) {
    const uint64_t v = bcd_dos_dados(t[1], 7);
    grava_slot(registro, t[0], v);
    soma += v;
  }
  grava_slot(registro, ECFIF_RZ_COO_INICIAL, numero_de(coo_do_dia));
  int icms = 0, iss = 0;
  // Rate i takes bit 7-i of the first byte when i < 8, else bit 15-i of the second; rate 9 reads
  // bit 6 of the second byte. Slots fill in order of i, at most 20 per list. Every total enters
  // soma even when its slot is skipped.
  for (int i = 0; i < 16; ++i) {
    const uint64_t total = bcd_dos_dados(159 + 7 * i, 7);
    const uint64_t percentual = bcd_dos_dados(586 + 2 * i, 2);
    soma += total;
    const bool servico = i < 8 ? (servicos[0] >> (7 - i) & 1) != 0 : (servicos[1] >> (15 - i) & 1) != 0;
    int &k = servico ? iss : icms;
    if (k >= 20) continue;
    grava_slot(registro, (servico ? ECFIF_RZ_TOTAIS_ISSQN : ECFIF_RZ_TOTAIS_ICMS) + k, total);
    grava_slot(registro, (servico ? ECFIF_RZ_ALIQUOTAS_ISSQN : ECFIF_RZ_ALIQUOTAS_ICMS) + k, percentual);
    ++k;
  }
  // The initial grand total is the grand total less the twelve totals and the sixteen rate totals.
  grava_slot(registro, ECFIF_RZ_GT_INICIAL, gt - soma);
  BMTCLOCAL_grava_coo_do_proximo_dia();
  return 0;
}

// Called before each reduction is tried, whatever its outcome, and again after each good
// ECFIF_le_rz.
void BMTCLOCAL_grava_coo_do_proximo_dia(void) { ECFBMTCAUX_grava_coo_inicial(2); }

}  // extern "C"
