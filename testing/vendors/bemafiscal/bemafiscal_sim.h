/* Control interface of the simulated Bematech fiscal library (tests reach it by dlsym or by linking):
   reset, model, state, injected faults and the journal of vendor calls. */
#ifndef BEMAFISCAL_SIM_H
#define BEMAFISCAL_SIM_H

#include "sim_state.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A fault for the next calls of one vendor function. */
typedef struct BEMASIM_FALHA {
  int32_t resultado;      /* what the function returns */
  int32_t executa;        /* 1: the function acts, then answers resultado ("done but reported as error") */
  int32_t com_status;     /* 1: the status words below become those of the call */
  int16_t ack, st1, st2, st3;
  int32_t sem_resposta;   /* 1: the status read after it answers 0 too (the printer did not answer) */
} BEMASIM_FALHA;

/* A freshly switched-on printer: model "MP4000FI", day not open, port closed, empty journal, no faults. */
void BEMASIM_reinicia(void);
/* Chooses the model text (and the matching firmware text); the text may be any, also one of no known row. */
void BEMASIM_modelo(const char *modelo);
/* The whole state, to read or change. */
BEMASIM_ESTADO *BEMASIM_estado(void);
/* The next vezes calls of funcao (exact vendor name) answer as the fault says. */
void BEMASIM_falha(const char *funcao, int vezes, const BEMASIM_FALHA *falha);
/* Short forms: the next vezes calls return resultado without acting, with the status words given. */
void BEMASIM_falha_simples(const char *funcao, int vezes, int resultado, int ack, int st1, int st2, int st3);
void BEMASIM_sem_falhas(void);
/* The journal: one line per call, "Nome(args)=result", joined by line feeds; the count of lines; and the
   count of calls of one function. */
const char *BEMASIM_diario(void);
int BEMASIM_linhas_do_diario(void);
int BEMASIM_chamadas(const char *funcao);
void BEMASIM_limpa_diario(void);

#ifdef __cplusplus
}
#endif

#endif
