// The Daruma serial driver's X and Z readings: the X reading printed or captured from the serial port, the Z
// reduction with its optional clock adjustment and its wait for the printer, and the last reduction's totals.
#include <cstdio>
#include <cstring>

#include "darumaser_internal.h"
#include "reducao.h"
#include "pvvalue.h"

namespace darumaser {

namespace {

// Runs the X reading, the Z reduction and the read of the last reduction's record through the
// driver's command layer. The reduction clears any pending mark and sends a status query. It then
// sends the reduction command, whose argument comes from the printer's clock after a bounded
// adjustment or from the current values the printer reports. Accepted results reset the day's
// stored state, poll the status until no document is open, then try any pending VERAO_ENTRA or
// VERAO_SAI step. Any other failure marks PEND_REDUCAO_Z and returns the code.
constexpr int kAjusteMinimo = 60;
constexpr int kAjusteMaximo = 293;
// After the reduction the driver waits 16 s, then polls the status up to 1950 times, 4 s apart,
// which is about 7800 s at most.
constexpr int kEsperaInicial = 16;
constexpr int kEsperaStatus = 4;
constexpr int kTentativasStatus = 1950;

// Byte 3 of the status answer equal to '1' or '3' counts as an open document, so the answer must
// hold at least 4 characters.
bool documento_aberto(const char *status) { return status[3] == '1' || status[3] == '3'; }

// The reduction with the printer's clock moved towards the computer's by at most 293 s.
int reduz_ajustando_relogio() {
  uint8_t ecf[6];
  long diferenca = 0;
  const int r = fpcomum::diferenca_do_relogio(LOG_FALHA, ecf, &diferenca);
  // If the clock comparison fails, neither the adjustment nor the reduction is sent.
  if (r != 0) return r;
  if (diferenca < -kAjusteMinimo) {
    fpcomum::atrasa_relogio(ecf, diferenca < -kAjusteMaximo ? kAjusteMaximo : static_cast<int>(-diferenca));
  } else if (diferenca > kAjusteMinimo) {
    fpcomum::adianta_relogio(ecf, diferenca > kAjusteMaximo ? kAjusteMaximo : static_cast<int>(diferenca));
  }
  char argumento[16];
  // Six bytes at two hex digits each give 12 characters, and the 16-byte buffer also holds the
  // terminator.
  std::snprintf(argumento, sizeof argumento, "%02X%02X%02X%02X%02X%02X", ecf[0], ecf[1], ecf[2], ecf[3], ecf[4],
                ecf[5]);
  return executa('F', 234, argumento);
}

}  // namespace

}  // namespace darumaser

using namespace darumaser;

extern "C" {

// The X reading differs from the serial one only in its argument, "0" instead of "1".
int ECFIF_leitura_x(void) {
  log(LOG_DETALHE, "leitura_x()");
  return executa('F', 235, "0");
}

int ECFDARUMA_leitura_x_pela_serial(void) {
  log(LOG_DETALHE, "leitura_x_pela_serial()");
  return executa('F', 235, "1");
}

int ECFIF_leit_x_troca1(void) { return fpcomum::leit_x_troca(driver, 1); }
int ECFIF_leit_x_troca2(void) { return fpcomum::leit_x_troca(driver, 2); }

int ECFIF_reducao_z(void) {
  log(LOG_DETALHE, "ECFIF_reducao_z()");
  // The pending mark is cleared up front and set again only on the failure path below.
  zera_pendente();
  driver.grava_coo_inicial(2);
  int r;
  bool passo_falhou = false;
  if (opcoes().acerta_relogio != 0) {
    r = executa(6, 0);
    if (r != 0) {
      passo_falhou = true;
    } else {
      r = reduz_ajustando_relogio();
      log(LOG_FALHA, "reduz_ajustando_relogio()=%d.", r);
    }
  } else {
    // The buffer is zero-filled so the formatting below never runs past its 15 bytes.
    char atuais[15] = {};
    r = ECFDARUMA_info_atuais(atuais);
    if (r == 0) r = executa(6, 0);
    if (r != 0) {
      passo_falhou = true;
    } else {
      char argumento[13];
      // Takes characters 0-3, 6-7 and 8-13 of the current values and skips 4-5, which makes a
      // 12-character argument.
      std::snprintf(argumento, sizeof argumento, "%.4s%.2s%.6s", atuais, atuais + 6, atuais + 8);
      r = executa('F', 234, argumento);
      log(LOG_DETALHE, "reducao_z()=%d.", r);
    }
  }
  // Codes 11, 18 and 37 from the reduction count as success, and only the log records them.
  if (passo_falhou || (r != 0 && r != 11 && r != 18 && r != 37)) {
    marca_pendente(PEND_REDUCAO_Z);
    return r;
  }
  if (r != 0) log(LOG_FALHA, "reducao_z()=%d, tratado como OK.", r);
  // The day's state is reset and saved before the long wait, so it holds even if the poll runs
  // out.
  Bloco &b = bloco();
  b.qtd_guardados = 0;
  b.dia_aberto = 0;
  marca_alterado();
  espera_segundos(kEsperaInicial);
  // If the status never shows a closed document, the loop ends after its last try and the
  // reduction still returns 0.
  for (int i = 0; i < kTentativasStatus; ++i) {
    if (executa(6, 0) == 0 && !documento_aberto(resposta())) break;
    espera_segundos(kEsperaStatus);
  }
  // A pending step that fails stays pending and does not change the result.
  if (b.verao_pendente == VERAO_ENTRA || b.verao_pendente == VERAO_SAI) {
    if ((b.verao_pendente == VERAO_ENTRA ? ECFIF_entra_verao() : ECFIF_sai_verao()) == 0) {
      b.verao_pendente = VERAO_NADA;
      marca_alterado();
    }
  }
  return 0;
}

// Goes through the same path, including the status wait.
int ECFIF_rz_sem_esperar(void) {
  log(LOG_DETALHE, "rz_sem_esperar()");
  return ECFIF_reducao_z();
}

int ECFIF_le_rz(BIN8 *registro, int reducao) {
  log(LOG_DETALHE, "le_rz(,%d)", reducao);
  if (registro == nullptr) return FALHA_ARGUMENTO;
  char coo[8] = {};
  // Field 19 of the record gets the stored starting COO, or "0" when that read fails or is empty.
  if (fpcomum::le_coo_inicial(driver, coo) != 0 || coo[0] == '\0') std::strcpy(coo, "0");
  _ato8(registro[19], coo);
  const int r = ECFDARUMA_executa_leitura("140");
  if (r != 0) return r;
  TextoRz textos[kMaxTextosRz];
  const int n = fatia_rz(resposta(), ECFIF_tam_resposta_ecf, textos);
  // An answer too short to hold the record's fields fills nothing.
  if (n == 0) return FALHA_ECO;
  // Texts flagged soma are added to the value already in their field, and the others overwrite it.
  for (int i = 0; i < n; ++i) {
    const TextoRz &t = textos[i];
    log(LOG_DETALHE, "redu_z,%d:[%s]", 305, t.texto);
    if (t.soma) {
      BIN8 x = {};
      _ato8(x, t.texto);
      _8soma(registro[t.campo], registro[t.campo], x);
    } else {
      _ato8(registro[t.campo], t.texto);
    }
  }
  driver.grava_coo_inicial(2);
  return 0;
}

// Returns 1 if the status query fails. It returns 0 only when the day is not open and either
// status byte 3 is '0' or '2' or byte 4 is '8', 'A' or 'B'.
int ECFIF_pode_reduzir(void) {
  int r = 1;
  if (executa(6, 0) == 0) {
    const char *s = resposta();
    const bool aberto = bloco().dia_aberto == DIA_ABERTO;
    if ((s[3] == '0' || s[3] == '2') && !aberto) {
      r = 0;
    } else if (s[4] == '8' || s[4] == 'A' || s[4] == 'B') {
      r = aberto ? 1 : 0;
    }
  }
  log(LOG_FALHA, "pode_reduzir=%d.", r);
  return r;
}

int ECFIF_pode_ler_rz(void) {
  log(LOG_DETALHE, "pode_ler_rz()");
  return 1;
}

int ECFIF_pode_ler_dados_antes_da_rz(void) {
  log(LOG_DETALHE, "pode_ler_dados_antes_da_rz()");
  return 1;
}

int ECFIF_espera_terminar_reducao(void) {
  log(LOG_DETALHE, "espera_terminar_reducao()");
  return 0;
}

}  // extern "C"
