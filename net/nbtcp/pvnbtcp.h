/* libpvnbtcp: a NetBIOS-style station messaging interface (ZNETB_*) over the station layer of libpvtcp. */
#ifndef PVNBTCP_H
#define PVNBTCP_H

#include <stdint.h>

#include "pvtcp.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Bytes at the start of an application's send buffer that are not sent. */
#define ZNETB_TAM_CABECALHO 14

/* Kept for the application: copied in and out, not used. */
extern uint8_t ZNETB_config[17];
extern char ZNETB_nome_arq_dump[80];

int ZNETB_instala(void);
int ZNETB_desinstala(void);
void ZNETB_endereco(uint16_t estacao);
int ZNETB_reset(void);
void ZNETB_para(void);
/* Sends the tamanho bytes after the buffer's first ZNETB_TAM_CABECALHO; the transmission identifier or 0. */
int ZNETB_dispara(uint16_t estacao, const void *buffer, uint16_t tamanho);
int ZNETB_verif(int libera, int id_tx);
int ZNETB_semaf(void);
/* The oldest message's data into buffer (up to ZTCP_MAX_CORPO - 8 bytes), removed; its length or 0. */
int ZNETB_lemsg(int ignorado, uint16_t *estacao, void *buffer);
/* The same, the message left in place. */
int ZNETB_vemsg(int ignorado, uint16_t *estacao, void *buffer);
void ZNETB_notifica_falha(uint16_t estacao);
void ZNETB_escalador(void);
void ZNETB_real_escalador(void);
int ZNETB_leconf(void *out);
int ZNETB_muda_conf(const void *conf);
/* Neutral answers: zeros (288, 580 and 348 bytes). */
int ZNETB_estatistica(void *out);
int ZNETB_le_session_status(void *out);
int ZNETB_le_local_status(void *out);
/* Calls texto once with the statistics text; its result. */
int ZNETB_formata_estatisticas(int (*texto)(const char *));
void ZNETB_carrega_cfg(void);
void ZNETB_procedimento_especial(void);
void ZNETB_evento_pollado(void);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* PVNBTCP_H */
