// The Epson serial driver's X reading and Z reduction (the printer's clock brought towards the terminal's when
// asked, the summer-time change that waits for the reduction), whether a reduction is possible or readable, the
// figures of a stored reduction, and the gross sales of the last one out of a fiscal-memory reading.
#include <cstdio>
#include <cstring>

#include "epsonser_internal.h"
#include "fpserial_leituras.h"
#include "pvclock.h"

namespace epsonser {

namespace {

// Seconds the terminal's and the printer's clocks may differ with no adjustment: a difference of
// 60 s or less in either direction leaves the printer's clock alone.
constexpr int kTolerancia = 60;
// Cap, in seconds, on one adjustment: a printer 500 s slow is moved forward only 293 s, and a
// printer 500 s fast is waited on and set back 293 s.
constexpr int kMaximoAjuste = 293;
constexpr const char *kArquivoVb = "LEIT_VB.TXT";

// Open only while le_mf_em_disco runs inside ECFEPSON_le_ultRZ_vb; null at any other time, so
// grava_vb then reports failure.
std::FILE *g_vb = nullptr;

// Byte sink for the fiscal-memory reading: 0 when the byte was written, 1 when no file is open or
// fputc fails.
int grava_vb(int caracter) {
  if (g_vb == nullptr) return 1;
  return std::fputc(static_cast<unsigned char>(caracter), g_vb) == EOF ? 1 : 0;
}

// Reduction with the clock correction: reads the printer's clock and the terminal's RTC, compares
// them, moves the printer's clock by at most kMaximoAjuste seconds, then issues the reduction with
// a date and time built from the printer's clock bytes.
int reducao_acerta_relogio() {
  uint8_t ecf[6];
  int r = fpcomum::relogio_do_ecf(ecf);
  if (r != 0) return r;
  uint8_t cpu[BIOSRTC_TAMANHO_DATA] = {};
  BIOSRTC_le(cpu);
  // Positive when the terminal is ahead of the printer, negative when the printer is ahead.
  const long d = static_cast<long>(BIOSRTC_calc_momento(cpu)) - static_cast<long>(BIOSRTC_calc_momento(ecf));
  log(LOG_FALHA, "ECF: %2x/%02x/%02x %2x:%02x:%02x    CPU: %2x/%02x/%02x %2x:%02x:%02x    Diferenca:%7ld segundos",
      ecf[0], ecf[1], ecf[2], ecf[3], ecf[4], ecf[5], cpu[0], cpu[1], cpu[2], cpu[3], cpu[4], cpu[5], d);
  if (d < -kTolerancia) {
    // The printer's clock cannot go back past what it printed: the correction is waited out first.
    const int w = -d < kMaximoAjuste ? static_cast<int>(-d) : kMaximoAjuste;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "AjustandoRelogio");
    espera_segundos(w);
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    // The clock is reread after the wait, so the date and time sent below come from this second
    // reading.
    if ((r = fpcomum::relogio_do_ecf(ecf)) != 0) return r;
    fpcomum::atrasa_relogio(ecf, w);
  } else if (d > kTolerancia) {
    fpcomum::adianta_relogio(ecf, d < kMaximoAjuste ? static_cast<int>(d) : kMaximoAjuste);
  }
  char data[12], hora[8];
  // Each byte is printed in hex, so a BCD byte yields its own two digits; the literal 0x20 puts
  // the century before the two-digit year, which gives the eight characters reducao_z requires.
  std::snprintf(data, sizeof data, "%02X%02X%02X%02X", ecf[0], ecf[1], 0x20, ecf[2]);
  std::snprintf(hora, sizeof hora, "%02X%02X%02X", ecf[3], ecf[4], ecf[5]);
  log(LOG_FALHA, "reducao_z(%s,%s)", data, hora);
  return reducao_z(data, hora);
}

// A reduction's record: the command begun anew up to five times until it succeeds, then its field count.
int registro_da_reducao(int extensao, int reducao, int *campos) {
  int r = 0;
  for (int tentativa = 0; tentativa < 5; ++tentativa) {
    r = comando(0x090D, extensao, [reducao] {
      char t[12];
      // The reduction number is sent as four digits: 12345 becomes "2345", and a negative number
      // becomes "0000".
      std::snprintf(t, sizeof t, "%04d", (reducao < 0 ? 0 : reducao) % 10000);
      return ECFEPSON_acrescenta_campo(t, 4);
    });
    // An argument failure ends the retries at once, because resending the same fields cannot
    // change it; any other failure is retried, and the last result is returned.
    if (r == 0 || r == FALHA_ARGUMENTO) break;
  }
  if (r != 0) return r;
  *campos = conta_campos();
  // A record of five fields or fewer counts as a failure, because the fields read afterwards begin
  // at number 6.
  if (*campos <= 5) {
    log(LOG_ENTRADA, "le_rz() com poucos campos(%d).", *campos);
    return FALHA_POUCOS_CAMPOS;
  }
  return 0;
}

// Copies one field of the held answer into a record slot; every field error is reported as
// FALHA_LIGACAO.
int campo_no_slot(BIN8 *registro, int slot, int campo) {
  char texto[512];
  int n = 0;
  if (pega_campo(texto, sizeof texto, &n, campo) != 0) return FALHA_LIGACAO;
  _ato8(&registro[slot], texto);
  return 0;
}

// Rate i is field 31+2i and its total is field 32+2i, for up to 18 pairs. Only the rate's index is
// checked against the count: with 36 fields, i runs from 0 to 2.
int tabela_de_aliquotas(BIN8 *registro, int campos, int slot_aliquota, int slot_total) {
  for (int i = 0; i < 18 && 31 + 2 * i < campos; ++i) {
    if (campo_no_slot(registro, slot_aliquota + i, 31 + 2 * i) != 0 ||
        campo_no_slot(registro, slot_total + i, 32 + 2 * i) != 0) {
      return FALHA_LIGACAO;
    }
  }
  return 0;
}

int le_rz(BIN8 *registro, int reducao) {
  if (ECFEPSON_versao_sup_120() != 1 && !modelo_um_de({7, 8, 9})) return FALHA_NAO_SUPORTADO;
  char coo[8];
  // If the day's COO cannot be read, "0" is stored as the initial COO.
  if (le_coo_do_dia(coo) != 0) std::strcpy(coo, "0");
  _ato8(&registro[ECFIF_RZ_COO_INICIAL], coo);
  int campos = 0;
  // Extension 0 holds the figures and the ICMS table; extension 1, read below, replaces the held
  // answer with the ISSQN table.
  int r = registro_da_reducao(0, reducao, &campos);
  if (r != 0) return r;
  static const struct {
    int slot, campo;
  } kCampos[] = {{2, 6},  {1, 7},   {3, 8},   {13, 10}, {14, 11}, {15, 12}, {16, 13}, {17, 14}, {18, 15},
                 {9, 16}, {10, 17}, {11, 19}, {12, 20}, {7, 22},  {8, 23},  {0, 28},  {6, 30}};
  for (const auto &c : kCampos) {
    if (campo_no_slot(registro, c.slot, c.campo) != 0) return FALHA_LIGACAO;
  }
  BIN8 bruta;
  char texto[512];
  int n = 0;
  if (pega_campo(texto, sizeof texto, &n, 9) != 0) return FALHA_LIGACAO;
  _ato8(&bruta, texto);
  // The initial grand total is the grand-total slot, as it stands after the table above, less the
  // gross sales of field 9: 1500.00 - 300.00 gives 1200.00.
  _8subtrai(&registro[ECFIF_RZ_GT_INICIAL], &registro[ECFIF_RZ_GT], &bruta);
  if ((r = tabela_de_aliquotas(registro, campos, ECFIF_RZ_ALIQUOTAS_ICMS, ECFIF_RZ_TOTAIS_ICMS)) != 0) return r;
  if ((r = registro_da_reducao(1, reducao, &campos)) != 0) return r;
  if ((r = tabela_de_aliquotas(registro, campos, ECFIF_RZ_ALIQUOTAS_ISSQN, ECFIF_RZ_TOTAIS_ISSQN)) != 0) return r;
  grava_coo_do_dia(2);
  return 0;
}

}  // namespace

int le_coo_do_dia(char *texto) { return fpcomum::le_coo_inicial(driver, texto); }

int reducao_z(const char *data, const char *hora) {
  log(LOG_FALHA, "epRZ...");
  // Called before the argument checks, so it runs even when the call is rejected.
  grava_coo_do_dia(2);
  if ((data != nullptr && std::strlen(data) != 8) || (hora != nullptr && std::strlen(hora) != 6)) {
    return FALHA_ARGUMENTO;
  }
  // Extension 1 is used when either date or time is given; a missing one is appended as an empty
  // field. The builder returns 2 when either append fails.
  int r = comando(0x0801, data != nullptr || hora != nullptr ? 1 : 0, [data, hora] {
    return ECFEPSON_acrescenta_campo(data, data != nullptr ? 8 : 0) != 0 ||
                   ECFEPSON_acrescenta_campo(hora, hora != nullptr ? 6 : 0) != 0
               ? 2
               : 0;
  });
  log(LOG_FALHA, "epRZ=%d.", r);
  // A link failure is logged and counted as success, so the day is still closed and any pending
  // summer-time change is still attempted.
  if (r == FALHA_LIGACAO) {
    log(LOG_FALHA, "Tratando %d como sucesso!", r);
    r = 0;
  }
  if (r != 0) return r;
  Bloco &b = bloco();
  b.dia_aberto = 0;
  marca_alterado();
  const uint8_t pendente = b.verao_pendente;
  // A summer-time change waits for a reduction. The pending mark is cleared only when the change
  // succeeds, so a failed change is tried again after the next reduction; the reduction still
  // returns 0.
  if (pendente == VERAO_ENTRA || pendente == VERAO_SAI) {
    if ((pendente == VERAO_ENTRA ? ECFIF_entra_verao() : ECFIF_sai_verao()) == 0) {
      b.verao_pendente = VERAO_NENHUM;
      marca_alterado();
    }
  }
  return 0;
}

}  // namespace epsonser

using namespace epsonser;

extern "C" {

int ECFIF_leitura_x(void) {
  fpcomum::so_registra(driver, "leitura_x()");
  return ECFEPSON_exec_argum(0x0802, 0);
}

int ECFIF_leit_x_troca1(void) {
  fpcomum::so_registra(driver, "leit_x_troca1()");
  return ECFIF_leitura_x();
}

int ECFIF_leit_x_troca2(void) {
  fpcomum::so_registra(driver, "leit_x_troca2()");
  return ECFIF_leitura_x();
}

// Only the X reading's result counts; a failure to open the report is logged and 0 is returned.
int ECFIF_leitura_x_com_relat(void) {
  fpcomum::so_registra(driver, "leitura_x_com_relat()");
  const int r = ECFIF_leitura_x();
  if (r != 0) return r;
  const int rr = ECFIF_abre_relatorio();
  if (rr != 0) log(LOG_FALHA, "abre_com_relat()=%d, tratado como OK.", rr);
  return 0;
}

// The acerta_relogio option selects the clock-correcting path; otherwise the reduction is sent
// with no date or time.
int ECFIF_reducao_z(void) {
  return opcoes().acerta_relogio != 0 ? reducao_acerta_relogio() : reducao_z(nullptr, nullptr);
}

int ECFIF_rz_sem_esperar(void) {
  log(LOG_FALHA, "RZ...");
  const int r = ECFIF_reducao_z();
  log(LOG_FALHA, "RZ=%d.", r);
  return r;
}

int ECFIF_reducao_z_com_relat(void) {
  const int r = ECFIF_reducao_z();
  // The report is opened only after a successful reduction, and its result is ignored.
  if (r == 0) ECFIF_abre_relatorio();
  log(LOG_ENTRADA, "ECFIF_reducao_z_com_relat()=%d.", r);
  return r;
}

int ECFIF_espera_terminar_reducao(void) {
  log(LOG_FALHA, "EsperaRZ...");
  // A fixed 5 s wait comes before command 0x0502, whose result is returned.
  espera_segundos(5);
  const int r = ECFEPSON_exec_argum(0x0502, 0);
  log(LOG_FALHA, "EsperaRZ=%d.", r);
  return r;
}

int ECFIF_pode_reduzir(void) {
  const int r = ECFEPSON_exec_argum(0x0810, 0);
  // Byte 6 of the answer decides: '2' or '3' means no reduction is possible, and a failed command
  // also gives 0.
  const uint8_t digito = r == 0 ? resposta()[6] : 0;
  const int pode = r == 0 && digito != '2' && digito != '3' ? 1 : 0;
  log(LOG_FALHA, "pode_reduzir=%d.", r);
  return pode;
}

int ECFIF_pode_ler_dados_antes_da_rz(void) {
  fpcomum::so_registra(driver, "pode_ler_dados_antes_da_rz()");
  return 1;
}

int ECFIF_pode_ler_rz(void) {
  fpcomum::so_registra(driver, "pode_ler_rz()");
  // Same condition le_rz checks before it reads anything.
  return ECFEPSON_versao_sup_120() == 1 || modelo_um_de({7, 8, 9}) ? 1 : 0;
}

int ECFIF_le_rz(BIN8 *registro, int reducao) {
  log(LOG_ENTRADA, "le_rz(%d)...", reducao);
  const int r = registro == nullptr ? FALHA_ARGUMENTO : le_rz(registro, reducao);
  log(LOG_ENTRADA, "le_rz(%d)=%d.", reducao, r);
  return r;
}

int ECFEPSON_le_ultRZ_vb(char *saida) {
  if (saida == nullptr) return FALHA_ARGUMENTO;
  saida[0] = '\0';
  int r = ECFEPSON_exec_argum(0x0907, 0);
  // The zero fill keeps the eight copied characters terminated.
  char faixa[9] = {};
  if (r == 0) {
    std::memcpy(faixa, ECFIF_retornado + 14, 4);
    // The same four answer characters, taken from offset 14, form both halves of the range passed
    // to le_mf_em_disco.
    std::memcpy(faixa + 4, ECFIF_retornado + 14, 4);
    g_vb = std::fopen(kArquivoVb, "wb");
    r = le_mf_em_disco(faixa, &grava_vb, nullptr, 8, 12);
    // The file is closed and the pointer cleared whatever the reading returned, so grava_vb cannot
    // write afterwards.
    if (g_vb != nullptr) std::fclose(g_vb);
    g_vb = nullptr;
  }
  if (r == 0) {
    std::FILE *f = std::fopen(kArquivoVb, "rb");
    if (f == nullptr) {
      r = FALHA_ARGUMENTO;
    } else {
      const long onde = fpserial::busca_texto(f, "Venda Bruta(R$)");
      char linha[82];
      int n = 0;
      // Result 3 when the label is absent, the line cannot be read, or the line is shorter than 20
      // characters; the value starts at column 20 of the line. saida keeps the empty string it was
      // given on entry.
      if (onde < 0 || fpserial::le_linha(f, onde, linha, 80, &n, 1) != 0 || n < 20) {
        r = 3;
      } else {
        fpserial::limpa_valor(saida, linha + 20);
      }
      std::fclose(f);
    }
  }
  if (r == 0) {
    log(LOG_ENTRADA, "ultVB=%s.", saida);
  } else {
    log(LOG_ENTRADA, "ultVB:r=%d.", r);
  }
  return r;
}

}  // extern "C"
