/* libpvfpdataregis: the fiscal-printer driver for Dataregis printers (ECF-IF 300-EP, 375-EP, 950-EP, DT-4000)
   spoken to in their own serial protocol: the ECFIF_* entries of pvecfif.h it supports and its own ECFDREG_*,
   ECFDREGAUX_* and DREGLOCAL_* entries and variables. */
#ifndef PVFPDATAREGIS_H
#define PVFPDATAREGIS_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

#define ECFDREG_TAM_RETORNADO 301   /* ECFIF_retornado */
#define ECFDREG_MAX_ARGUMENTO 255   /* the longest argument a frame's length byte can tell */

/* ---- Link ---------------------------------------------------------------------------------------------------- */

extern int32_t ECFDREG_ultima_falha;       /* code of the last status mapping; 177 when no row matched */
extern uint8_t DREGLOCAL_chamou_em_disco;  /* 1 while the fiscal-memory dump to callbacks runs */

/* One command letter ('A'..'Z', 'a'..'z') with its argument (null: none), within the application's envelope:
   0 (the answer's data in ECFIF_buffer_protocolo, and in ECFIF_retornado when at most ECFIF_maxtam_resposta
   bytes); 15 for another letter; 32 for an argument over 255 bytes; 44 without buffers; 36, 37, 40, 41, 45, 46
   for link failures; the status code after an exception answer (1177 for a status that maps to none). The
   argument of command 'i' beginning with 'S' writes the answer's lines to "ARQ_MF.TXT". */
int ECFDREG_exec(int comando);
int ECFDREG_exec_argum(int comando, const char *argumento);
int ECFDREG_exec_argum_(int comando, const char *argumento);
/* The byte whose high nibble is the low nibble of answer character posicao and whose low nibble that of the
   next one. */
int ECFDREG_le_bcd2(int posicao);

/* Bit n (n mod 8 of byte n / 8) of a byte array. */
void DREGLOCAL_seta_bit(uint8_t *bits, int n);
void DREGLOCAL_reseta_bit(uint8_t *bits, int n);
int DREGLOCAL_testa_bit(const uint8_t *bits, int n);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
