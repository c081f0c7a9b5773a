// The simulator core's readings: the X reading and the Z reduction, which moves the day's figures into the
// record of the last reduction.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "simnucleo.h"

namespace simnucleo {

std::string texto_leitura_x() {
  const SIMECF_ESTADO &e = estado();
  char linha[512];
  std::snprintf(linha, sizeof linha,
                "LEITURA X\nCOO:%06d CRZ:%04d CRO:%04d\nGT:%018" PRId64 "\nVENDA BRUTA:%014" PRId64 "\n",
                static_cast<int>(e.coo), static_cast<int>(e.crz), static_cast<int>(e.cro), e.grande_total,
                e.venda_bruta);
  return linha;
}

Recusa leitura_x() {
  SIMECF_ESTADO &e = estado();
  // A reduced day refuses before an open document does, so after the Z a reading answers
  // dia_encerrado even with a document open.
  if (e.z_feita != 0) return Recusa::dia_encerrado;
  if (e.documento != SIMECF_DOC_NENHUM) return Recusa::documento_aberto;
  // The reading takes its own COO and counts as a non-fiscal document (GNF).
  novo_documento();
  ++e.gnf;
  ++e.leituras.leituras_x;
  imprime(texto_leitura_x().c_str());
  return Recusa::nenhuma;
}

void reduz_o_dia() {
  SIMECF_ESTADO &e = estado();
  SIMECF_LEITURAS &l = e.leituras;
  e.documento = SIMECF_DOC_NENHUM;  // an open document is cancelled by the reduction
  ++e.crz;
  // The reduction's own COO, taken after any open document was dropped.
  const int32_t coo = novo_documento();
  SIMECF_REDUCAO &r = l.ultima;
  std::memset(&r, 0, sizeof r);
  // "000000" means no document was issued in the day, so the clock's date is recorded instead;
  // seven bytes take the six digits and the terminator.
  std::memcpy(r.data, std::strcmp(e.data_movimento, "000000") == 0 ? e.data : e.data_movimento, 7);
  r.crz = e.crz;
  r.cro = e.cro;
  r.coo = coo;
  r.coo_inicial = l.coo_inicial;
  r.gnf = e.gnf;
  r.ccf = e.ccf;
  r.grg = e.grg;
  r.cdc = e.cdc;
  r.grande_total = e.grande_total;
  r.venda_bruta = e.venda_bruta;
  r.cancelamentos[SIMECF_ICMS] = e.cancelamentos;
  r.cancelamentos[SIMECF_ISS] = l.cancelamentos_iss;
  r.descontos[SIMECF_ICMS] = e.descontos;
  r.descontos[SIMECF_ISS] = l.descontos_iss;
  r.acrescimos[SIMECF_ICMS] = e.acrescimos;
  r.acrescimos[SIMECF_ISS] = l.acrescimos_iss;
  std::memcpy(r.fixos, l.fixos, sizeof r.fixos);
  // The record holds at most 16 rates; any beyond are left out of it.
  r.n_aliquotas = e.n_aliquotas < 16 ? e.n_aliquotas : 16;
  for (int i = 0; i < r.n_aliquotas; ++i) {
    r.aliquotas[i].percentual = e.aliquotas[i].percentual;
    r.aliquotas[i].issqn = e.aliquotas[i].issqn;
    r.aliquotas[i].total = e.aliquotas[i].total;
  }

  // Only the day's movement is zeroed; the grand total and every counter carry on.
  e.venda_bruta = e.cancelamentos = e.descontos = e.acrescimos = 0;
  l.cancelamentos_iss = l.descontos_iss = l.acrescimos_iss = 0;
  std::memset(l.fixos, 0, sizeof l.fixos);
  // The rates stay programmed; only what was sold under them restarts.
  for (int i = 0; i < e.n_aliquotas; ++i) e.aliquotas[i].total = 0;
  e.z_feita = 1;
  e.z_pendente = 0;
  e.dia_aberto = 0;
  // The next day's movement begins with the COO after the reduction's, e.g. a Z on COO 1240 makes
  // it 1241.
  l.coo_inicial = coo + 1;

  char linha[256];
  std::snprintf(linha, sizeof linha, "REDUCAO Z\nCOO:%06d CRZ:%04d\nGT:%018" PRId64 "\n", static_cast<int>(coo),
                static_cast<int>(e.crz), e.grande_total);
  imprime(linha);
}

void vira_o_dia() {
  SIMECF_ESTADO &e = estado();
  const char *reduzido = e.leituras.ultima.data;
  // Nothing changes until a reduction exists and the clock has left its date: reduced on "101226"
  // with the clock still "101226", the day stays closed; at "111226" it reopens.
  if (e.z_feita == 0 || reduzido[0] == '\0' || std::strcmp(reduzido, e.data) == 0) return;
  e.z_feita = 0;
  std::strcpy(e.data_movimento, "000000");
}

Recusa reducao(const char *data, const char *hora) {
  SIMECF_ESTADO &e = estado();
  // A second reduction is refused before the date and time texts are stored or the clock changes.
  if (e.z_feita != 0) return Recusa::reducao_feita;
  SIMECF_LEITURAS &l = e.leituras;
  std::snprintf(l.z_data, sizeof l.z_data, "%s", data != nullptr ? data : "");
  std::snprintf(l.z_hora, sizeof l.z_hora, "%s", hora != nullptr ? hora : "");
  // The printer takes the date and time sent with the reduction as its clock.
  if (data != nullptr && data[0] != '\0') std::snprintf(e.data, sizeof e.data, "%s", data);
  if (hora != nullptr && hora[0] != '\0') std::snprintf(e.hora, sizeof e.hora, "%s", hora);
  reduz_o_dia();
  return Recusa::nenhuma;
}

}  // namespace simnucleo
