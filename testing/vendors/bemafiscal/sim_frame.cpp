// Simulated vendor functions of the port, the model, the status words, the fiscal day and the sensors.
#include <cstdio>
#include <cstring>

#include "bemafiscal.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::estado;

namespace {

// A command that needs the port open: the library answers 0 (no communication) without it.
bool sem_porta() { return estado().porta_aberta == 0; }

// Example: an open receipt in its payment phase with daylight saving on gives 0x01 | 0x02 | 0x04 =
// 0x07, before the extra bits kept in leituras are ORed in.
int16_t flags_fiscais() {
  const BEMASIM_ESTADO &e = estado();
  int16_t f = 0;
  if (e.documento == BEMASIM_DOC_CUPOM) {
    f |= 0x01;
    // The payment bit is only ever set together with the open-receipt bit.
    if (e.fase >= BEMASIM_FASE_PAGAMENTO) f |= 0x02;
  }
  if (e.horario_verao != 0) f |= 0x04;
  if (e.z_feita != 0) f |= 0x08;
  f |= e.leituras.flags_extras;
  return f;
}

}  // namespace

extern "C" {

int Bematech_FI_AbrePortaSerial(void) {
  Chamada c("Bematech_FI_AbrePortaSerial");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  // Opening needs no port check and succeeds unless a failure is programmed.
  estado().porta_aberta = 1;
  return c.fim(1);
}

int Bematech_FI_FechaPortaSerial(void) {
  Chamada c("Bematech_FI_FechaPortaSerial");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  estado().porta_aberta = 0;
  // Closing also turns extended status off, so a reopened port starts with st3 hidden again.
  estado().retorno_estendido = 0;
  return c.fim(1);
}

int Bematech_FI_ModeloImpressora(char *modelo) {
  Chamada c("Bematech_FI_ModeloImpressora");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  bemasim::copia(modelo, estado().modelo);
  return c.fim(1);
}

int Bematech_FI_RetornoImpressora(int16_t *ack, int16_t *st1, int16_t *st2) {
  Chamada c("Bematech_FI_RetornoImpressora");
  c.saida_marcada().saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  // No port check here: the words of the last command are answered even with the port closed, and
  // while consome_sem_resposta reports true the call returns 0 without writing any output.
  if (bemasim::consome_sem_resposta()) return c.fim(0);
  *ack = estado().ack;
  *st1 = estado().st1;
  *st2 = estado().st2;
  return c.fim(1);
}

int Bematech_FI_RetornoImpressoraMFD(int16_t *ack, int16_t *st1, int16_t *st2, int16_t *st3) {
  Chamada c("Bematech_FI_RetornoImpressoraMFD");
  c.saida_marcada().saida_marcada().saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (bemasim::consome_sem_resposta()) return c.fim(0);
  *ack = estado().ack;
  *st1 = estado().st1;
  *st2 = estado().st2;
  *st3 = estado().retorno_estendido != 0 ? estado().st3 : 0;
  return c.fim(1);
}

int Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(const char *flag) {
  Chamada c("Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD");
  c.texto(flag);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // Only text beginning with '1' enables; "0", empty text or null disables.
  estado().retorno_estendido = flag != nullptr && flag[0] == '1';
  return c.fim(1);
}

int Bematech_FI_VerificaEstadoImpressora(int16_t *ack, int16_t *st1, int16_t *st2) {
  Chamada c("Bematech_FI_VerificaEstadoImpressora");
  c.saida_marcada().saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // Unlike RetornoImpressora this first rebuilds the words through status_ok, overwriting what the
  // previous command left, including a refusal's st1 bits and st3.
  bemasim::status_ok();
  *ack = estado().ack;
  *st1 = estado().st1;
  *st2 = estado().st2;
  return c.fim(1);
}

static int versao(const char *nome, char *saida) {
  Chamada c(nome);
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // All three firmware queries answer the same text, the one BEMASIM_modelo derived from the
  // model.
  bemasim::copia(saida, estado().firmware);
  return c.fim(1);
}

int Bematech_FI_VersaoFirmware(char *v) { return versao("Bematech_FI_VersaoFirmware", v); }
int Bematech_FI_VersaoFirmwareMFD(char *v) { return versao("Bematech_FI_VersaoFirmwareMFD", v); }
int Bematech_FI_VersaoFirmwareCV0909(char *v) { return versao("Bematech_FI_VersaoFirmwareCV0909", v); }

int Bematech_FI_AberturaDoDia(const char *valor, const char *forma) {
  Chamada c("Bematech_FI_AberturaDoDia");
  c.texto(valor).texto(forma);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // The core decides whether the day may open; on refusal nothing is printed and responde's code
  // is returned.
  const bemasim::Recusa recusa = simnucleo::abre_dia();
  if (recusa != bemasim::Recusa::nenhuma) return c.fim(bemasim::responde(recusa));
  char linha[128];
  std::snprintf(linha, sizeof linha, "ABERTURA DO DIA %s %s\n", valor != nullptr ? valor : "",
                forma != nullptr ? forma : "");
  bemasim::imprime(linha);
  return c.fim(1);
}

int Bematech_FI_FlagsFiscais(int16_t *flags) {
  Chamada c("Bematech_FI_FlagsFiscais");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  *flags = flags_fiscais();
  return c.fim(1);
}

int Bematech_FI_DataMovimento(char *data) {
  Chamada c("Bematech_FI_DataMovimento");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  bemasim::copia(data, estado().data_movimento);
  return c.fim(1);
}

int Bematech_FI_DataHoraImpressora(char *data, char *hora) {
  Chamada c("Bematech_FI_DataHoraImpressora");
  c.saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  bemasim::copia(data, estado().data);
  bemasim::copia(hora, estado().hora);
  return c.fim(1);
}

int Bematech_FI_VerificaZPendente(int16_t *pendente) {
  Chamada c("Bematech_FI_VerificaZPendente");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  *pendente = static_cast<int16_t>(estado().z_pendente != 0 ? 1 : 0);
  return c.fim(1);
}

int Bematech_FI_ProgramaHorarioVerao(void) {
  Chamada c("Bematech_FI_ProgramaHorarioVerao");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // Each call flips the setting, so two calls restore it; the CV0909 variant sets it from its
  // argument instead.
  estado().horario_verao = !estado().horario_verao;
  return c.fim(1);
}

int Bematech_FI_ProgramaHorarioVeraoCV0909(int entra) {
  Chamada c("Bematech_FI_ProgramaHorarioVeraoCV0909");
  c.numero(entra);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  estado().horario_verao = entra != 0;
  return c.fim(1);
}

static int programa_id(const char *nome, const char *id) {
  Chamada c(nome);
  c.texto(id);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // A longer id is cut to the field's size; null stores an empty id.
  std::snprintf(estado().id_aplicativo, sizeof estado().id_aplicativo, "%s", id != nullptr ? id : "");
  return c.fim(1);
}

int Bematech_FI_ProgramaIdAplicativoMFD(const char *id) { return programa_id("Bematech_FI_ProgramaIdAplicativoMFD", id); }
int Bematech_FI_ProgramaIdAplicativoCV0909(const char *id) {
  return programa_id("Bematech_FI_ProgramaIdAplicativoCV0909", id);
}

static int numero_cupom(const char *nome, char *coo, int digitos) {
  Chamada c(nome);
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // Zero-padded to the width: COO 42 gives "000042", or "000000042" for CV0909. A number wider
  // than the width is written in full.
  if (coo != nullptr) std::sprintf(coo, "%0*d", digitos, static_cast<int>(estado().coo));
  return c.fim(1);
}

int Bematech_FI_NumeroCupom(char *coo) { return numero_cupom("Bematech_FI_NumeroCupom", coo, 6); }
int Bematech_FI_NumeroCupomCV0909(char *coo) { return numero_cupom("Bematech_FI_NumeroCupomCV0909", coo, 9); }

int Bematech_FI_UltimoItemVendido(char *item) {
  Chamada c("Bematech_FI_UltimoItemVendido");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // Four digits, e.g. 7 items give "0007".
  if (item != nullptr) std::sprintf(item, "%04d", static_cast<int>(estado().n_itens));
  return c.fim(1);
}

#ifndef BEMASIM_SEM_GAVETA
// Compiled only while BEMASIM_SEM_GAVETA is undefined.
int Bematech_FI_AcionaGaveta(void) {
  Chamada c("Bematech_FI_AcionaGaveta");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // Sets the flag that VerificaEstadoGaveta then answers.
  estado().gaveta = 1;
  return c.fim(1);
}
#endif

int Bematech_FI_VerificaEstadoGaveta(int16_t *e) {
  Chamada c("Bematech_FI_VerificaEstadoGaveta");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  *e = estado().gaveta;
  return c.fim(1);
}

int Bematech_FI_VerificaModoOperacao(char *modo) {
  Chamada c("Bematech_FI_VerificaModoOperacao");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (modo != nullptr) {
    // Writes one character and a terminator, so the buffer needs two bytes; with a null buffer
    // nothing is written and the call still returns 1.
    modo[0] = estado().modo_operacao;
    modo[1] = '\0';
  }
  return c.fim(1);
}

}  // extern "C"
