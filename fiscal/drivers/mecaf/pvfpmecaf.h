/* libpvfpmecaf: the fiscal-printer driver for Mecaf printers (FCP-500, FPE-301, FPE-302) spoken to in their own
   serial protocol: the ECFIF_* entries of pvecfif.h it supports and its own ECFMECAF_*, ECFMCFAUX_* and ECFMCFAX_*
   entries and variables. */
#ifndef PVFPMECAF_H
#define PVFPMECAF_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

#define ECFMECAF_TAM_RETORNADO 501  /* ECFIF_retornado */
#define ECFMECAF_MAX_ARGUMENTO 400  /* the longest argument of a command */

/* 1 while ECFIF_repete must repeat the Z reduction. */
extern int32_t ECFMCFAX_o_que_repetir;

/* One numbered command (two digits) with its argument (null: none; or bytes and their length): 0 with the answer's
   data in ECFIF_retornado; 32 for an argument over 400 bytes; 36, 37, 39, 40 for link failures; 1070 for a
   query refused or an answer not understood; the printer's error mapped (1000 + its number when unknown); 1048
   after the X reading the printer demanded was run by the driver. */
int ECFMECAF_exec(int comando);
int ECFMECAF_exec_argum(int comando, const char *argumento);
int ECFMECAF_exec_argum_(int comando, const char *argumento);
int ECFMECAF_exec_tam_argum(int comando, const char *argumento, int tamanho);
int ECFMECAF_exec_tam_argum_(int comando, const char *argumento, int tamanho);

/* The port's rings emptied and every byte still arriving dropped. */
void ECFMCFAUX_limpa_buffers_da_serial(void);
/* Waits (the application's hook running): seconds or milliseconds; the AUX forms log the wait. */
void ECFMCFAUX_retardo(int segundos);
void ECFMCFAUX_ms_retardo(int milissegundos);
void ECFMCFAX_retardo(int segundos);
void ECFMCFAX_ms_retardo(int milissegundos);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
