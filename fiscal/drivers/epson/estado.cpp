// The printer state code and the sensor record, each read once here; the state entry repeats its read until the
// printer answers, the sensor entries try three times.
#include <cstdlib>
#include <cstring>

#include "epson_internal.h"
#include "pvfpbase.h"

namespace epson {

namespace {

// No document shown by the printer: a collected cash movement is still open in the block.
int estado_livre() {
  Bloco &b = bloco();
  if (b.documento_aberto == DOC_CNF) {
    // Only a CNF_SANGRIA or CNF_FUNDO_TROCO movement keeps the CNF state while the printer shows
    // nothing. Any other CNF type reads as free, but it leaves the block's open document as it is.
    return b.tipo_cnf == CNF_SANGRIA || b.tipo_cnf == CNF_FUNDO_TROCO ? ECFIF_ESTADO_CNF : ECFIF_ESTADO_LIVRE;
  }
  // Any other kind of open document is reset to none here, so the block agrees with a printer that
  // reports nothing open.
  muda_documento(DOC_NENHUM);
  return ECFIF_ESTADO_LIVRE;
}

// Maps single characters of the fiscal status string to a state. Before the state is chosen, it
// records the day as open or closed in the block.
int estado_primeira_familia(int *estado) {
  Status s;
  const int r = le_status(&s);
  if (r != 0) return r;
  const char *f = s.fiscal;
  // Any character other than '1' at position 8 closes the day. Even then, a '1' at position 13
  // still reports ECFIF_ESTADO_RELATORIO.
  if (f[8] != '1') {
    muda_jornada(DIA_FECHADO);
    *estado = f[13] == '1' ? ECFIF_ESTADO_RELATORIO : ECFIF_ESTADO_DIA_FECHADO;
    return 0;
  }
  muda_jornada(DIA_ABERTO);
  // Positions 12 to 15 are tested in this order, so the lowest set one wins. For example, 12 and
  // 15 both '1' gives ECFIF_ESTADO_CNF.
  if (f[12] == '1') {
    *estado = ECFIF_ESTADO_CNF;
  } else if (f[13] == '1') {
    *estado = ECFIF_ESTADO_RELATORIO;
  } else if (f[14] == '1') {
    *estado = ECFIF_ESTADO_CNF_VINCULADO;
  } else if (f[15] == '1') {
    *estado = ECFIF_ESTADO_CUPOM;
  } else {
    *estado = estado_livre();
  }
  return 0;
}

// Reads a numeric state from data group 16, index 5. Zero means no document, and then the day
// field from group 8 decides between closed and free.
int estado_scu(int *estado) {
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  int r = obter_dados(16, 5, texto);
  if (r != 0) return r;
  // atoi gives 0 for an empty or non-numeric answer, so such an answer also takes the no-document
  // path.
  const int n = std::atoi(texto);
  if (n == 0) {
    std::memset(texto, 0, sizeof texto);
    r = obter_dados(8, 0, texto);
    if (r != 0) return r;
    char jornada[4];
    // Takes one character of the first field of the collected list into jornada.
    pega_dado_coletado(jornada, texto, 1, 0, 30, 1);
    if (std::strcmp(jornada, "1") == 0) {
      // A '1' reopens the day only when the block does not already mark it closed. A block marked
      // closed keeps reporting the closed state.
      if (bloco().situacao_jornada != DIA_FECHADO) {
        muda_jornada(DIA_ABERTO);
        *estado = estado_livre();
      } else {
        *estado = ECFIF_ESTADO_DIA_FECHADO;
      }
    } else if (std::strcmp(jornada, "0") == 0) {
      muda_jornada(DIA_FECHADO);
      *estado = ECFIF_ESTADO_DIA_FECHADO;
    } else {
      // An answer that is neither "1" nor "0" is taken as an open, free day, without consulting
      // the block.
      muda_jornada(DIA_ABERTO);
      *estado = ECFIF_ESTADO_LIVRE;
    }
    return 0;
  }
  // Worked mapping: 12 gives ECFIF_ESTADO_CUPOM_PAGAMENTO and 22 gives ECFIF_ESTADO_CNF. An
  // unlisted code such as 40 falls to estado_livre, which may still report CNF from the block.
  if (n == 10) {
    *estado = ECFIF_ESTADO_CUPOM;
  } else if (n == 11 || n == 12) {
    *estado = ECFIF_ESTADO_CUPOM_PAGAMENTO;
  } else if (n == 13) {
    *estado = kEstadoCupomFechando;
  } else if (n >= 20 && n <= 23) {
    *estado = ECFIF_ESTADO_CNF;
  } else if (n == 30 || n == 31) {
    *estado = ECFIF_ESTADO_CNF_VINCULADO;
  } else if (n == 32) {
    *estado = ECFIF_ESTADO_RELATORIO;
  } else {
    *estado = estado_livre();
  }
  return 0;
}

// One attempt of the sensor read for the selected bits.
int sensores(int selecao) {
  // Writes 1 into a byte of the record for each selected condition found, and unselected bytes
  // stay 0. Bit 0x04 asks verifica_papel, while bits 0x01, 0x02, 0x08 and 0x10 share one status
  // read.
  int r = abre_porta();
  if (r != 0) return r;
  uint8_t registro[ECFIF_TAM_SENSORES] = {0, 0, 0, 0, 0};
  // verifica_papel runs in the mode given by opcoes().papel. Any result other than FALHA_PAPEL, a
  // port error included, leaves byte 1 at 0 instead of failing the read.
  if ((selecao & 0x04) != 0 && verifica_papel(opcoes().papel) == FALHA_PAPEL) registro[1] = 1;
  if ((selecao & (0x01 | 0x02 | 0x08 | 0x10)) != 0) {
    Status s;
    r = le_status(&s);
    if (r != 0) return r;
    const char *i = s.impressora;
    if ((selecao & 0x10) != 0 && (i[9] == '0' || i[10] == '0' || i[11] == '0')) registro[2] = 1;
    // Byte 0 is set when "character 3 is '0'" differs from "gaveta_fechada is nonzero". With the
    // option at 0, a '0' sets it; with the option set, any other character does.
    if ((selecao & 0x02) != 0 && ((i[3] == '0') != (opcoes().gaveta_fechada != 0))) registro[0] = 1;
    if ((selecao & 0x01) != 0 && s.fiscal[3] == '1') registro[3] = 1;
    if ((selecao & 0x08) != 0 && i[2] != '0') registro[4] = 1;
  }
  // The record is published only on success, so a failed attempt leaves ECFIF_retornado unchanged.
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof registro);
  return 0;
}

int le_sensores(int selecao, bool todos) {
  constexpr int kTentativas = 3;
  int r = 0;
  // Makes up to three attempts with no pause between them and returns at the first success. After
  // three failures the last error code is returned.
  for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
    if (todos) {
      log(LOG_ENTRADA, "le_sensores()...");
    } else {
      log(LOG_ENTRADA, "le_selec_sensores(%d)...", selecao);
    }
    r = sensores(selecao);
    if (r == 0) {
      fpcomum::dump(LOG_RESULTADO, todos ? "le_sensores()" : "le_selec_sensores()", ECFIF_retornado,
                    ECFIF_tam_retorno);
      return 0;
    }
    log(LOG_RESULTADO, todos ? "le_sensores()=%d." : "le_selec_sensores()=%d.", r);
    log(LOG_ENTRADA, "executa_retentando[%d/%d]=%d.", tentativa, kTentativas, r);
  }
  return r;
}

}  // namespace

// Makes a single attempt and writes *estado only when the port opens and the state read succeeds,
// so the caller's value survives a failure.
int le_estado_uma_vez(uint8_t *estado) {
  log(LOG_ENTRADA, "le_estado_do_ecf()...");
  int codigo = ECFIF_ESTADO_LIVRE;
  int r = abre_porta();
  // SCU models take the data-group path; others take the status-string path.
  if (r == 0) r = scu() ? estado_scu(&codigo) : estado_primeira_familia(&codigo);
  if (r == 0) *estado = static_cast<uint8_t>(codigo);
  log(LOG_RESULTADO, "le_estado_do_ecf()=%d.", r);
  return r;
}

int le_sensores_uma_vez(int selecao) { return sensores(selecao); }

// Goes through the exported ECFIF_le_estado_do_ecf and discards its result code, so a failed read
// returns 0.
int le_estado() {
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  return estado;
}

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_le_sensores(void) { return le_sensores(ECFIF_SENSORES_TODOS, true); }

int ECFIF_le_selec_sensores(int selecao) { return le_sensores(selecao, false); }

}  // extern "C"
