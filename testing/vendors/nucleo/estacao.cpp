// The simulator core's document station: the sensor telling that a document is in it (set by a test, or flipped by
// the station after a number of polls), the cheque printed in it and the polls it keeps the station busy, the text
// printed on a document, the CMC-7 line of a cheque and the release of the document.
#include <cstdio>
#include <cstring>

#include "simnucleo.h"

namespace simnucleo {

namespace {

constexpr const char kCmc7Padrao[] = "=23712345= 0180001234^ 123456789012/";
constexpr int kOcupadoPadrao = 2;

SIMECF_DOCUMENTOS &doc() { return estado().documentos; }

}  // namespace

bool documento_na_estacao() {
  SIMECF_DOCUMENTOS &d = doc();
  if (d.inverte_apos > 0 && --d.inverte_apos == 0) d.documento_presente = d.documento_presente != 0 ? 0 : 1;
  return d.documento_presente != 0;
}

Recusa imprime_cheque(const char *campos) {
  SIMECF_DOCUMENTOS &d = doc();
  if (d.documento_presente == 0) return Recusa::estado;
  std::snprintf(d.ultimo_cheque, sizeof d.ultimo_cheque, "%s", campos != nullptr ? campos : "");
  ++d.cheques;
  d.cheque_ocupado = d.ocupado_por_cheque > 0 ? d.ocupado_por_cheque : kOcupadoPadrao;
  return Recusa::nenhuma;
}

bool cheque_em_andamento() {
  SIMECF_DOCUMENTOS &d = doc();
  if (d.cheque_ocupado <= 0) return false;
  --d.cheque_ocupado;
  return true;
}

Recusa autentica(const char *texto, bool endossa) {
  SIMECF_DOCUMENTOS &d = doc();
  if (d.documento_presente == 0) return Recusa::estado;
  std::snprintf(d.ultima_autenticacao, sizeof d.ultima_autenticacao, "%s", texto != nullptr ? texto : "");
  ++(endossa ? d.endossos : d.autenticacoes);
  return Recusa::nenhuma;
}

Recusa le_cmc7(char *saida) {
  const SIMECF_DOCUMENTOS &d = doc();
  if (d.documento_presente == 0) return Recusa::estado;
  std::snprintf(saida, 64, "%s", d.cmc7[0] != '\0' ? d.cmc7 : kCmc7Padrao);
  return Recusa::nenhuma;
}

void libera_documento() {
  SIMECF_DOCUMENTOS &d = doc();
  d.documento_presente = 0;
  ++d.liberacoes;
}

}  // namespace simnucleo
