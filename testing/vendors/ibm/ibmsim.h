/* Control interface of the simulated IBM 4610 libraries (the tests link the libraries the driver links): the
   serial library's printer on the simulator core, its busy polls, the faults of each command and the answers it
   gives, and the memory library's results and files. */
#ifndef IBMSIM_H
#define IBMSIM_H

#include <stdint.h>

#include "simnucleo.h"

/* The printer as the core keeps it, with what only this library reports. */
struct IBMSIM_ESTADO : SIMECF_ESTADO {
  int32_t ocupado;             /* iReadStatus answers 6 (busy) this many more times */
  int32_t porta;               /* the port number of the last opening */
  long velocidade;             /* the last speed set */
  uint8_t firmware_bcd[3];     /* identity bytes 173..175 */
  int32_t estado_venda;        /* status byte 38 */
  int32_t estado_transacao;    /* status byte 51; -1: from the open document */
  uint8_t falhas_status[2];    /* status bytes 0 and 4 */
  int32_t cupons_livres;       /* counters offset 39 */
  int64_t trocos[SIMECF_MAX_FORMAS];  /* change given per payment method, cents */
  int32_t ajuste_relogio;      /* seconds of the last reduction's clock adjustment (19/1 +, 19/2 -) */
  int32_t leituras_mf;         /* fiscal-memory readings (21) */
  uint8_t memoria_adicional;   /* identity byte 82 */
  char cnpj_usuario[21];       /* identity bytes 107..126; empty: " 12.345.678/0001-95" */
  int32_t avancos;             /* lines fed (236) */
};

#ifdef __cplusplus
extern "C" {
#endif

/* A switched-on printer: model "4610-KJ4", firmware 01 00 02, port closed, not busy, no faults, empty journal. */
void IBMSIM_reinicia(void);
/* The model name of the identity answer ("4610-KJ4", "4610-SJ6" or any text). */
void IBMSIM_modelo(const char *modelo);
struct IBMSIM_ESTADO *IBMSIM_estado(void);
/* The next vezes calls of a library function return resultado without acting. */
void IBMSIM_falha(const char *funcao, int vezes, int resultado);
/* The next vezes exchanges of command / modificador return resultado without acting. */
void IBMSIM_falha_comando(int comando, int modificador, int vezes, int resultado);
/* The next exchange of command / modificador acts, then returns resultado. */
void IBMSIM_falha_executando(int comando, int modificador, int resultado);
/* The next exchange of command / modificador answers these n bytes (NUL bytes allowed) instead of its own. */
void IBMSIM_resposta(int comando, int modificador, const void *bytes, int n);
/* The next exchange of command / modificador answers only the first n bytes of its own answer. */
void IBMSIM_corta(int comando, int modificador, int n);
void IBMSIM_sem_falhas(void);
/* The journal: one line per call, "Nome(args)=result", joined by line feeds; an exchange shows the command, the
   modifier, the argument bytes in hexadecimal and the frame length. */
const char *IBMSIM_diario(void);
int IBMSIM_chamadas(const char *funcao);
void IBMSIM_limpa_diario(void);

/* The memory library (libibm1.so.1): the next call of funcao ("DownloadMemorias", "GeraEspelhoLMF",
   "GeraEspelhos") returns resultado and writes arquivos files (0, 1 or 2) into its working folder ("Arquivos
   Binarios" for the download, "Arquivos TXT Espelho" for the mirrors); by default each call returns 0 and writes
   one file. IBM1SIM_diario journals the calls with their texts. */
void IBM1SIM_proxima(const char *funcao, int resultado, int arquivos);
void IBM1SIM_reinicia(void);
const char *IBM1SIM_diario(void);

#ifdef __cplusplus
}
#endif

#endif
