// The Z reduction, its deferred form and the clock adjustment passed with the reduction command.
#include <cstdio>
#include <cstring>

#include "leituras.h"
#include "pvclock.h"

using namespace bema;
using namespace bema::leituras;

namespace {

constexpr int kJaReduzido = 18;        // the day's reduction is already done
constexpr int kEsperaPapel = 15;

// Date and time texts that bring the printer's clock towards the terminal's; both empty without the option.
int texto_de_relogio(char *data, char *hora) {
  data[0] = hora[0] = '\0';
  if (opcoes().acerta_relogio == 0) return 0;
  uint8_t ecf[6];
  const int r = fpcomum::relogio_corrigido(driver, ecf, false);
  if (r != 0) return r;
  std::snprintf(data, 7, "%02X%02X%02X", ecf[0], ecf[1], ecf[2]);
  std::snprintf(hora, 7, "%02X%02X%02X", ecf[3], ecf[4], ecf[5]);
  fpcomum::tira_brancos_finais(data);
  fpcomum::tira_brancos_finais(hora);
  return 0;
}

int reducao_com_relogio() {
  char data[8], hora[8];
  int r = texto_de_relogio(data, hora);
  if (r != 0) return r;
  if (mp4200()) {
    int (*reducao)(const char *, const char *, int) = nullptr;
    r = pega_funcao(&reducao, S_REDUCAO_Z_CV0909, "Bematech_FI_ReducaoZCV0909");
    if (r != 0) return r;
    const int sefaz = opcoes().ativa_transmissao_sefaz;
    r = mapeia_resultado(reducao(data, hora, sefaz), "Bematech_FI_ReducaoZCV0909");
    log(LOG_STATUS, "Bematech_FI_ReducaoZCV0909(%s,%s,%d)=%d.", data, hora, static_cast<int>(sefaz), r);
    return r;
  }
  FnConstTexto2 reducao = nullptr;
  r = pega_funcao(&reducao, S_REDUCAO_Z, "Bematech_FI_ReducaoZ");
  if (r != 0) return r;
  r = mapeia_resultado(reducao(data, hora), "Bematech_FI_ReducaoZ");
  log(LOG_STATUS, "Bematech_FI_ReducaoZ(%s,%s)=%d.", data, hora, r);
  return r;
}

}  // namespace

namespace bema {

int32_t rz_pendente = 0;

int pode_reduzir_uma_vez() {
  int16_t flags = 0;
  if (abre_porta() != 0 || le_flags_fiscais(&flags) != 0) return 1;
  return (flags & 0x08) != 0 ? 0 : 1;
}

namespace leituras {

void marca_dia_reduzido() {
  Bloco &b = bloco();
  b.n_pagamentos = 0;
  b.documento = DOC_NENHUM;
  b.dia = DIA_REDUZIDO;
  marca_alterado();
}

}  // namespace leituras
}  // namespace bema

extern "C" {

int ECFIF_reducao_z(void) {
  log(LOG_ENTRADA, "reducao_z()...");
  zera_repeticao();
  // Paper trouble never stops the day from closing; it only costs a wait.
  if (verifica_sensor_papel(1) != 0) espera_segundos(kEsperaPapel);
  grava_coo_inicial(2);
  int r = abre_porta();
  if (r == 0) {
    const bool fechamento = mfd() && opcoes().relat_tipo_60_mestre != 0;
    r = fechamento ? chama_sem_argumento(S_FECHAMENTO_DO_DIA, "Bematech_FI_FechamentoDoDia") : reducao_com_relogio();
    if (r == kJaReduzido) {
      log(LOG_RESULTADO, "reducao_z()=%d, tratado como OK.", r);
      r = 0;
    }
    if (r == 0) marca_dia_reduzido();
  }
  log(LOG_RESULTADO, "reducao_z()=%d.", r);
  if (r != 0) marca_repeticao(REP_REDUCAO_Z);
  return r;
}

}  // extern "C"
