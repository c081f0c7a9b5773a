// The printer's document state and the sensor record, each read once here (the entries repeat them until the
// printer answers), and the reduction question.
#include <cstring>

#include "daruma_internal.h"
#include "pvfpbase.h"
#include "recortes.h"

namespace daruma {

namespace {

// No document shown by the printer: a withdrawal or supply is still open in the block.
int estado_livre() {
  // An open non-fiscal document in the block is kept, and reported as non-fiscal only while
  // movimento_de_caixa() holds; the block's document is cleared only when none was open there.
  if (bloco().documento_aberto == DOC_CNF) return movimento_de_caixa() ? ECFIF_ESTADO_CNF : ECFIF_ESTADO_LIVRE;
  muda_documento(DOC_NENHUM);
  return ECFIF_ESTADO_LIVRE;
}

// The state of an open day from the document character (information 56) and, for a receipt, its stage (57).
int estado_do_dia(char documento, int *estado) {
  // '3' and '4' need no stage read; any character other than '1' or '2' falls back to
  // estado_livre().
  switch (documento) {
    case '3': *estado = ECFIF_ESTADO_CNF_VINCULADO; return 0;
    case '4': *estado = ECFIF_ESTADO_RELATORIO; return 0;
    case '1': case '2': break;
    default: *estado = estado_livre(); return 0;
  }
  // Marked before the stage read, so an unknown stage of a '2' document reaches estado_livre()
  // with DOC_CNF already set.
  if (documento == '2') muda_documento(DOC_CNF);
  char fase = '\0';
  const int r = le_caractere(57, &fase);
  if (r != 0) return r;
  if (fase == '1') {
    *estado = ECFIF_ESTADO_CUPOM;
  } else if (fase == '2' || fase == '3') {
    *estado = ECFIF_ESTADO_CUPOM_PAGAMENTO;
  } else if (fase == '4') {
    *estado = kEstadoCupomFechando;
  } else if (fase >= '5' && fase <= '8') {
    *estado = ECFIF_ESTADO_CNF;
  } else {
    *estado = estado_livre();
  }
  return 0;
}

}  // namespace

int consulta_estado(uint8_t *estado) {
  log(LOG_ENTRADA, "le_estado_do_ecf()...");
  int codigo = ECFIF_ESTADO_LIVRE;
  int r = conecta();
  char status[recortes::kTamStatus + 1] = "";
  if (r == 0) r = le_status(status);
  char documento = '\0';
  if (r == 0) r = le_caractere(56, &documento);
  if (r == 0) {
    // Status position 3 clear means a closed day; even then a document character '4' reports an
    // open report.
    if (!recortes::posicao(status, 3)) {
      muda_jornada(DIA_FECHADO);
      codigo = documento == '4' ? ECFIF_ESTADO_RELATORIO : ECFIF_ESTADO_DIA_FECHADO;
    } else {
      muda_jornada(DIA_ABERTO);
      r = estado_do_dia(documento, &codigo);
    }
  }
  // Written only when every read succeeded; on failure the caller's byte keeps its value.
  if (r == 0) *estado = static_cast<uint8_t>(codigo);
  log(LOG_RESULTADO, "le_estado_do_ecf()=%d.", r);
  return r;
}

int le_sensores_status(int bits) {
  uint8_t registro[ECFIF_TAM_SENSORES] = {0, 0, 0, 0, 0};
  // Bytes by selection bit: 4 paper (byte 1, by the configured paper rule), 2 drawer (byte 0, when
  // position 8 differs from the configured closed level), 16 status character 15 being '0' (byte
  // 2), 1 position 0 (byte 3), 8 position 16 (byte 4).
  if ((bits & 4) != 0 && verifica_papel(opcoes().papel) == FALHA_PAPEL) registro[1] = 1;
  if ((bits & (1 | 2 | 8 | 16)) != 0) {
    int r = conecta();
    char status[recortes::kTamStatus + 1];
    if (r == 0) r = le_status(status);
    // A failed connection or status read returns before anything is published.
    if (r != 0) return r;
    if ((bits & 16) != 0 && std::strlen(status) > 15 && status[15] == '0') registro[2] = 1;
    if ((bits & 2) != 0 && recortes::posicao(status, 8) != (opcoes().gaveta_fechada != 0)) registro[0] = 1;
    if ((bits & 1) != 0 && recortes::posicao(status, 0)) registro[3] = 1;
    if ((bits & 8) != 0 && recortes::posicao(status, 16)) registro[4] = 1;
  }
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof registro);
  return 0;
}

int le_estado() {
  uint8_t estado = 0;
  // The result code is ignored: a failed read gives state 0.
  ECFIF_le_estado_do_ecf(&estado);
  return estado;
}

int pode_reduzir_uma_vez() {
  char status[recortes::kTamStatus + 1];
  // Any failure to connect or read answers 1; otherwise 1 when status position 3 or 5 is set, 0
  // when both are clear.
  if (conecta() != 0 || le_status(status) != 0) return 1;
  return recortes::posicao(status, 3) || recortes::posicao(status, 5) ? 1 : 0;
}

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_le_sensores(void) { return fpcomum::le_selec_sensores(driver, ECFIF_SENSORES_TODOS, nullptr); }

int ECFIF_le_selec_sensores(int selecao) { return fpcomum::le_selec_sensores(driver, selecao, nullptr); }

}  // extern "C"
