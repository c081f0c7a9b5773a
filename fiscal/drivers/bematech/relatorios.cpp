// Management reports: whether the model has them, the opening by type (given, or from the report-type file
// "ZRELATG.TMP" with the default type as fallback) and the closing after the pending lines.
#include <cstdio>
#include <cstring>

#include "documentos_internal.h"

using namespace bema;

extern "C" {

// A port that cannot be opened is logged and answered with 0. Otherwise the result is 0 on a
// first-generation model and 1 on any other.
int ECFIF_tem_relger(void) {
  log(LOG_ENTRADA, "tem_relger()...");
  const int p = abre_porta();
  if (p != 0) {
    log(LOG_RESULTADO, "tem_relger()=%d, tratado como OK.", p);
    return 0;
  }
  const int r = primeira_geracao() ? 0 : 1;
  log(LOG_RESULTADO, "tem_relger()=%d.", r);
  return r;
}

// The type is stored in the block before any check, so it stays even when the opening fails. A
// paper failure returns before the port is opened, and only marks the repetition.
int ECFIF_c85_abrir_relatorio(int tipo) {
  log(LOG_ENTRADA, "c85_abrir_relatorio(%d)...", tipo);
  zera_repeticao();
  bloco().tipo_relatorio = tipo;
  marca_alterado();
  int r = verifica_sensor_papel(opcoes().papel);
  if (r != 0) {
    marca_repeticao(REP_C85_ABRIR_RELATORIO);
    return r;
  }
  r = abre_porta();
  if (r == 0) {
    // The pending lines are cleared before the model check, so a first-generation model also loses
    // them.
    std::memset(bloco().pendentes, 0, sizeof bloco().pendentes);
    marca_alterado();
    if (primeira_geracao()) {
      log(LOG_RESULTADO, "c85_abrir_relatorio(%d)=%d.", tipo, ECFIF_NAO_SUPORTADO);
      return ECFIF_NAO_SUPORTADO;
    }
    // Only the last two digits of the absolute value are sent: -7 becomes "07" and 123 becomes
    // "23".
    const unsigned t = static_cast<unsigned>(tipo < 0 ? -tipo : tipo);
    const char numero[3] = {static_cast<char>('0' + (t / 10) % 10), static_cast<char>('0' + t % 10), '\0'};
    const Funcao f = mp4200() ? Funcao{S_ABRE_RELATORIO_GERENCIAL_CV0909, "Bematech_FI_AbreRelatorioGerencialCV0909"}
                              : Funcao{S_ABRE_RELATORIO_GERENCIAL_MFD, "Bematech_FI_AbreRelatorioGerencialMFD"};
    FnConstTexto abre;
    r = pega_funcao(&abre, f.slot, f.nome);
    if (r == 0) r = mapeia_resultado(abre(numero), f.nome);
    if (r == 0) {
      bloco().documento = DOC_RELATORIO;
      marca_alterado();
    }
  }
  log(LOG_RESULTADO, "c85_abrir_relatorio(%d)=%d", tipo, r);
  if (r != 0) marca_repeticao(REP_C85_ABRIR_RELATORIO);
  return r;
}

// The default type is used unless fpcomum::tipo_do_relatorio replaces it. On ECFIF_ERRO_ARGUMENTO,
// the opening is retried once with the default type.
int ECFIF_abre_relatorio(void) {
  log(LOG_ENTRADA, "abre_relatorio()...");
  int32_t tipo = ECFBEMAT2_tipo_relger;
  fpcomum::tipo_do_relatorio(&tipo);
  int r = ECFIF_c85_abrir_relatorio(tipo);
  log(LOG_RESULTADO, "abre_relatorio()=%d.", r);
  if (r == ECFIF_ERRO_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFBEMAT2_tipo_relger);
    log(LOG_LIGACAO, "assume padrao: abre_relatorio()=%d.", r);
  }
  return r;
}

// On a linked receipt this hands over to ECFIF_fim_cnf_vinc and skips everything below, logging
// included. Pending lines are printed first; if they fail, the close is not sent. A failed close
// still counts as done when fechamento_dado_por_feito(true) says so, and the document is cleared
// only on success.
int ECFIF_fim_relat(void) {
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  if (estado == ECFIF_ESTADO_CNF_VINCULADO) return ECFIF_fim_cnf_vinc();
  log(LOG_ENTRADA, "fim_relat()...");
  zera_repeticao();
  int r = descarrega_pendentes();
  if (r == 0) r = abre_porta();
  if (r == 0) {
    if (mp4200()) {
      FnInteiro fecha;
      r = pega_funcao(&fecha, S_FECHA_RELATORIO_GERENCIAL_CV0909, "Bematech_FI_FechaRelatorioGerencialCV0909");
      if (r == 0) r = mapeia_resultado(fecha(1), "Bematech_FI_FechaRelatorioGerencialCV0909");
    } else {
      r = sem_argumentos({S_FECHA_RELATORIO_GERENCIAL, "Bematech_FI_FechaRelatorioGerencial"});
    }
    if (r != 0 && fechamento_dado_por_feito(true)) {
      log(LOG_FORNECEDOR, "fim_relat()=%d, tratado como OK.", r);
      r = 0;
    }
    if (r == 0) {
      bloco().documento = DOC_NENHUM;
      marca_alterado();
    }
  }
  log(LOG_FORNECEDOR, "fim_relat()=%d.", r);
  if (r != 0) marca_repeticao(REP_FIM_RELAT);
  return r;
}

}  // extern "C"
