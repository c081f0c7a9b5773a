/* The simulated Bematech fiscal library's vendor functions (32-bit int results: 1 accepted, 0 no answer,
   negative the library's own errors), declared as the driver calls them. */
#ifndef BEMAFISCAL_H
#define BEMAFISCAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Port, model and status. */
int Bematech_FI_AbrePortaSerial(void);
int Bematech_FI_FechaPortaSerial(void);
int Bematech_FI_ModeloImpressora(char *modelo);
int Bematech_FI_RetornoImpressora(int16_t *ack, int16_t *st1, int16_t *st2);
int Bematech_FI_RetornoImpressoraMFD(int16_t *ack, int16_t *st1, int16_t *st2, int16_t *st3);
int Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(const char *flag);
int Bematech_FI_VerificaEstadoImpressora(int16_t *ack, int16_t *st1, int16_t *st2);
int Bematech_FI_VersaoFirmware(char *versao);
int Bematech_FI_VersaoFirmwareMFD(char *versao);
int Bematech_FI_VersaoFirmwareCV0909(char *versao);

/* Fiscal day and clock. */
int Bematech_FI_AberturaDoDia(const char *valor, const char *forma);
int Bematech_FI_FlagsFiscais(int16_t *flags);
int Bematech_FI_DataMovimento(char *data);
int Bematech_FI_DataHoraImpressora(char *data, char *hora);
int Bematech_FI_VerificaZPendente(int16_t *pendente);
int Bematech_FI_ProgramaHorarioVerao(void);
int Bematech_FI_ProgramaHorarioVeraoCV0909(int entra);
int Bematech_FI_ProgramaIdAplicativoMFD(const char *id);
int Bematech_FI_ProgramaIdAplicativoCV0909(const char *id);

/* Counters. */
int Bematech_FI_NumeroCupom(char *coo);
int Bematech_FI_NumeroCupomCV0909(char *coo);
int Bematech_FI_UltimoItemVendido(char *item);

/* Sensors. */
int Bematech_FI_AcionaGaveta(void);
int Bematech_FI_VerificaEstadoGaveta(int16_t *estado);
int Bematech_FI_VerificaModoOperacao(char *modo);

/* Report and linked-receipt lines. */
int Bematech_FI_RelatorioGerencial(const char *texto);
int Bematech_FI_UsaRelatorioGerencialMFD(const char *texto);
int Bematech_FI_UsaRelatorioGerencialCV0909(const char *texto);
int Bematech_FI_UsaComprovanteNaoFiscalVinculado(const char *texto);

#ifdef __cplusplus
}
#endif

#endif
