// Entry points on the working day and the printer as a whole: opening the day, the cash drawer, the status check
// and summer time.
#include "daruma_internal.h"
#include "pvfpbase.h"
#include "recortes.h"

namespace daruma {

namespace {

constexpr int kFalhaMecanica = 71;
constexpr int kFalhaImpressora = 12;
constexpr int kDiaPorFechar = 16;

int verificacao() {
  int r = conecta();
  if (r != 0) return r;
  char status[recortes::kTamStatus + 1];
  r = le_status(status);
  if (r != 0) return r;
  r = regra_do_papel(status, opcoes().papel);
  if (r != 0) return r;
  if (recortes::posicao(status, 16)) return kFalhaMecanica;
  if (recortes::posicao(status, 10)) return kFalhaImpressora;
  if (recortes::posicao(status, 5)) return kDiaPorFechar;
  return 0;
}

}  // namespace

int ajusta_verao(int entra) {
  int r = conecta();
  if (r != 0) return r;
  char c = '\0';
  r = le_caractere(108, &c);
  if (r != 0) return r;
  const bool ligado = c == '1';
  if (ligado == (entra != 0)) return 0;
  // The printer changes only between documents: a change it cannot make now waits for the next opening.
  const uint8_t pedido = entra != 0 ? 1 : 2;
  Bloco &b = bloco();
  if (b.estado_verao != pedido) {
    b.estado_verao = pedido;
    marca_alterado();
    return 0;
  }
  r = chama(entra != 0 ? fn::HabilitarHorarioVerao : fn::DesabilitarHorarioVerao);
  if (r == 0) {
    b.estado_verao = 0;
    marca_alterado();
  }
  return r;
}

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "abre()...");
  zera_repeticao();
  Bloco &b = bloco();
  if (b.estado_verao == 1 || b.estado_verao == 2) {
    if ((b.estado_verao == 1 ? ECFIF_entra_verao() : ECFIF_sai_verao()) == 0) {
      b.estado_verao = 0;
      marca_alterado();
    }
  }
  confere_coo_inicial();
  int r = conecta();
  if (r == 0 && ECFIF_inicio_dia_com_lx != 0) r = ECFIF_leitura_x();
  if (r == 0) {
    muda_documento(DOC_NENHUM);
    muda_jornada(DIA_ABERTO);
  }
  log(LOG_RESULTADO, "abre()=%d.", r);
  if (r != 0) marca_repeticao(REP_ABRE);
  return r;
}

int ECFIF_abre_gaveta(void) {
  return fpcomum::entrada(driver, "abre_gaveta", REP_ABRE_GAVETA, [] {
    const int r = conecta();
    return r != 0 ? r : chama(fn::AbrirGaveta);
  });
}

int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "verifica()...");
  const int r = verificacao();
  log(LOG_RESULTADO, "verifica()=%d.", r);
  return r;
}

int ECFIF_entra_verao(void) { return fpcomum::verao(driver, 1); }

int ECFIF_sai_verao(void) { return fpcomum::verao(driver, 0); }

}  // extern "C"
