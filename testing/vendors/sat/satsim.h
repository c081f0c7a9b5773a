/* Control interface of the simulated SAT device (tests reach it by dlsym in the library the adapter loads):
   reset, device state, injected faults and the journal of calls. The state lives as long as the process,
   through the adapter's unload and reload. */
#ifndef SATSIM_H
#define SATSIM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of fault. */
enum {
  SATSIM_NULO = 1,    /* the function returns NULL */
  SATSIM_VAZIO = 2,   /* it returns the empty text */
  SATSIM_SESSAO = 3,  /* its answer carries another session number (sessao; 0: the call's own plus 1) */
  SATSIM_CODIGO = 4,  /* it answers "session|codigo|..." */
  SATSIM_TEXTO = 5    /* it answers texto exactly */
};

/* A fault for the next calls of one function. */
typedef struct SATSIM_FALHA {
  int32_t tipo;      /* SATSIM_* */
  int32_t executa;   /* 1: the device does the work first (and keeps the session's true answer) */
  int32_t codigo;    /* SATSIM_CODIGO: the result code EEEEE */
  int32_t sessao;    /* SATSIM_SESSAO: the session number shown */
  const char *texto; /* SATSIM_TEXTO: the answer (copied) */
} SATSIM_FALHA;

/* A device fresh from the factory, activated with the code "12345678" and associated with the signature
   SATSIM_ASSINATURA_PADRAO: no CF-e, no sessions, no faults, empty journal. */
#define SATSIM_CODIGO_PADRAO "12345678"
#define SATSIM_ASSINATURA_PADRAO "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"
void SATSIM_reinicia(void);

/* The next vezes calls of funcao (exact function name) fail as said; vezes 0 removes the fault. */
void SATSIM_falha(const char *funcao, int vezes, const SATSIM_FALHA *falha);
void SATSIM_sem_falhas(void);

/* The journal: one line per call, "Function(session[,numbers])=EEEEE" ("=NULL", "=\"\"" for those answers),
   joined by line feeds; and the count of calls of one function. */
const char *SATSIM_diario(void);
int SATSIM_chamadas(const char *funcao);
void SATSIM_limpa_diario(void);

/* Device state. */
const char *SATSIM_codigo_ativacao(void);
int SATSIM_bloqueado(void);
const char *SATSIM_assinatura(void);
/* The CF-e emitted, from 0: the text as received, its key ("CFe" and 44 digits), its number, whether it was
   cancelled; NULL or -1 beyond the last. */
int SATSIM_cfes(void);
const char *SATSIM_cfe(int i);
const char *SATSIM_chave(int i);
int SATSIM_numero(int i);
int SATSIM_cancelado(int i);
/* The data text (CF-e, cancellation, configuration) of the last call that carried one, as received, whether or
   not the device took it. */
const char *SATSIM_ultimos_dados(void);
/* The answer kept for a session (NULL when none), and the last sale or cancellation session (0 when none). */
const char *SATSIM_resposta_da_sessao(int sessao);
int SATSIM_ultima_sessao_fiscal(void);
/* Status answer field indice (counted from 0; from 5 on, past the 28th adds fields); NULL gives the field
   back its own value (DH_ATUAL: the clock). */
void SATSIM_campo_status(int indice, const char *texto);
/* The version text of VersaoLib and VersaoDLL (NULL: they answer NULL). */
void SATSIM_versao(const char *texto);

#ifdef __cplusplus
}
#endif

#endif /* SATSIM_H */
