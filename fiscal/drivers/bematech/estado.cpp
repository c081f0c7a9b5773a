// The printer state code and the sensor record, each read once by the routines here and repeated every
// 5 seconds by the entry points until the printer answers.
#include <cstring>

#include "bematech_internal.h"

namespace bema {

namespace {

// The block is marked as changed only when the day actually changes, and zera_documento below
// follows the same rule.
void muda_dia(uint8_t dia) {
  if (bloco().dia != dia) {
    bloco().dia = dia;
    marca_alterado();
  }
}

void zera_documento() {
  if (bloco().documento != DOC_NENHUM) {
    bloco().documento = DOC_NENHUM;
    marca_alterado();
  }
}

// Used when the fiscal flags show no open receipt and no reduction. Known documents map straight
// to their state. With no document, the state is free when there is movement or the day is open,
// and day closed otherwise. Any other value is cleared and reported free without movement; with
// movement it is reported uncertain, and only DOC_CUPOM is cleared.
int estado_pelo_bloco(bool com_movimento) {
  const uint8_t doc = bloco().documento;
  switch (doc) {
    case DOC_RELATORIO: return ECFIF_ESTADO_RELATORIO;
    case DOC_CNF: return ECFIF_ESTADO_CNF;
    case DOC_VINCULADO: return ECFIF_ESTADO_CNF_VINCULADO;
    case DOC_NENHUM:
      return com_movimento || bloco().dia == DIA_ABERTO ? ECFIF_ESTADO_LIVRE : ECFIF_ESTADO_DIA_FECHADO;
    default: break;
  }
  if (!com_movimento) {
    zera_documento();
    return ECFIF_ESTADO_LIVRE;
  }
  if (doc == DOC_CUPOM) zera_documento();
  return ECFIF_ESTADO_INCERTO;
}

int le_estado(uint8_t *estado) {
  int r = abre_porta();
  if (r != 0) return r;
  int16_t flags = 0;
  r = le_flags_fiscais(&flags);
  if (r != 0) return r;
  // Flag 0x01 gives a receipt state, with 0x02 telling the payment phase apart. Flag 0x08 gives
  // reduction done and records the day as reduced.
  if ((flags & 0x01) != 0) {
    *estado = (flags & 0x02) != 0 ? ECFIF_ESTADO_CUPOM_PAGAMENTO : ECFIF_ESTADO_CUPOM;
    return 0;
  }
  if ((flags & 0x08) != 0) {
    *estado = ECFIF_ESTADO_RZ_FEITA;
    muda_dia(DIA_REDUZIDO);
    return -1;  // done, without the closing log line
  }
  char movimento[32];
  r = le_data_movimento(movimento);
  if (r != 0) return r;
  *estado = static_cast<uint8_t>(estado_pelo_bloco(std::strcmp(movimento, "000000") != 0));
  return 0;
}

}  // namespace

// The -1 from le_estado becomes success here, and the second log line is left out.
int le_estado_uma_vez(uint8_t *estado) {
  log(LOG_RESULTADO, "le_estado_do_ecf()...");
  const int r = le_estado(estado);
  if (r == -1) return 0;
  log(LOG_RESULTADO, "le_estado_do_ecf()=%d.", r);
  return r;
}

// Fills five bytes: 0 drawer open, 1 paper failure, 2 set when bit 0x10 is asked, 3 set when the
// operating mode reads '0', and 4 always 0. Each byte is set only when its selection bit (0x02,
// 0x04, 0x10, 0x01) is present, and the bytes go out through ECFIF_retornado.
int le_sensores_uma_vez(int selecao) {
  int r = abre_porta();
  if (r != 0) return r;
  uint8_t sensores[5] = {0, 0, 0, 0, 0};
  if ((selecao & 0x01) != 0) {
    FnTexto modo;
    r = pega_funcao(&modo, S_VERIFICA_MODO_OPERACAO, "Bematech_FI_VerificaModoOperacao");
    if (r != 0) return r;
    char texto[2] = {0, 0};
    r = mapeia_resultado(modo(texto), "Bematech_FI_VerificaModoOperacao");
    // Keeps only the first character the vendor wrote, so the log prints one character.
    texto[1] = '\0';
    log(LOG_STATUS, "Bematech_FI_VerificaModoOperacao(%s)=%d.", texto, r);
    if (r != 0) return r;
    sensores[3] = texto[0] == '0' ? 1 : 0;
  }
  if ((selecao & 0x02) != 0) {
    FnPalavra gaveta;
    r = pega_funcao(&gaveta, S_VERIFICA_ESTADO_GAVETA, "Bematech_FI_VerificaEstadoGaveta");
    if (r != 0) return r;
    int16_t estado = 0;
    r = mapeia_resultado(gaveta(&estado), "Bematech_FI_VerificaEstadoGaveta");
    log(LOG_STATUS, "Bematech_FI_VerificaEstadoGaveta(%d)=%d.", estado, r);
    if (r != 0) return r;
    uint8_t aberta = estado != 0 ? 1 : 0;
    // With gaveta_fechada set, the drawer reading is inverted: a non-zero vendor state then
    // reports closed.
    if (opcoes().gaveta_fechada != 0) aberta = aberta != 0 ? 0 : 1;
    sensores[0] = aberta;
  }
  if ((selecao & 0x10) != 0) sensores[2] = 1;
  if ((selecao & 0x04) != 0) sensores[1] = verifica_sensor_papel(opcoes().papel) == FALHA_PAPEL ? 1 : 0;
  ECFIF_tam_retorno = ECFIF_TAM_SENSORES;
  std::memcpy(ECFIF_retornado, sensores, sizeof sensores);
  return 0;
}

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_le_sensores(void) {
  log(LOG_ENTRADA, "le_sensores()...");
  // Both entry points go through fpcomum::le_selec_sensores; this one asks for every sensor.
  return fpcomum::le_selec_sensores(driver, ECFIF_SENSORES_TODOS, "le_sensores()");
}

int ECFIF_le_selec_sensores(int selecao) {
  log(LOG_ENTRADA, "le_selec_sensores(%d)...", selecao);
  return fpcomum::le_selec_sensores(driver, selecao, "le_sensores()");
}

}  // extern "C"
