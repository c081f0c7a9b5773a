/* Control interface of the simulated CliSiTef library (tests link it): configuration state, a scripted
   dialogue per function, the answers of the PIN-pad, direct-exchange and version calls, and the journal of
   every call with its texts and the integers as the library received them. */
#ifndef CLISITEF_SIM_H
#define CLISITEF_SIM_H

#include <stdint.h>

#include "clisitef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the simulated library's own. */
#define CLISIM_NAO_CONFIGURADA (-1)  /* a function started before any configuration */
#define CLISIM_INTERROMPIDA (-2)     /* the caller stopped the dialogue with a negative continue value */
#define CLISIM_SEM_FUNCAO (-12)      /* a step with no dialogue in progress */
#define CLISIM_RESPOSTA_ERRADA (-100) /* the text left for a step is not the one the script expects */

/* How a step places its text in the caller's buffer. */
#define CLISIM_TEXTO 0          /* the text, cut to the capacity (its NUL counted) */
#define CLISIM_ENCHE 1          /* the text repeated to fill exactly the capacity, its NUL the last byte */
#define CLISIM_ENCHE_SEM_NUL 2  /* the text repeated over all capacity bytes, no NUL */

/* One step of a dialogue. */
typedef struct CLISIM_PASSO {
  int32_t comando;
  int32_t tipo_campo;
  int32_t tam_minimo;    /* handed back as 16 bits: values beyond show as the caller narrows them */
  int32_t tam_maximo;
  const char *texto;     /* placed in the buffer; NULL leaves the buffer as it is */
  const char *resposta;  /* the text the caller must leave for the next step; NULL: any */
  int32_t modo;          /* CLISIM_TEXTO, CLISIM_ENCHE or CLISIM_ENCHE_SEM_NUL */
} CLISIM_PASSO;

/* A freshly installed library: not configured, no scripts, empty journal, a PIN pad present, versions
   "CLISIM 1.0" and "SITEF 1.0". */
void CLISIM_reinicia(void);

/* The next call of funcao (its exact name) answers resultado; when that is CLISITEF_CONTINUA the steps follow
   (copied), and the step after the last answers resultado_final. Scripts of one function queue up. A start
   call without a script answers 0 (a dialogue-less success). */
void CLISIM_roteiro(const char *funcao, int resultado, const CLISIM_PASSO *passos, int n_passos,
                    int resultado_final);
/* Short form: the next call of funcao answers resultado, without steps. */
void CLISIM_resultado(const char *funcao, int resultado);

/* The barcode type written by ValidaCampoCodigoEmBarras. */
void CLISIM_tipo_codbarra(int tipo);
/* The next EnviaRecebeSiTefDireto: writes min(n, capacity) bytes of dados, *codigo_resposta = codigo, and
   returns resultado (which may be above the capacity, as a faulty library would). */
void CLISIM_direto(int resultado, const void *dados, int n, int codigo);
/* The texts ObtemVersao writes (cut to 79 characters) and its result. */
void CLISIM_versao(const char *v1, const char *v2, int resultado);

/* State: 1 once configured; the additional-parameter text of the last configuration ("" for the plain
   call). */
int CLISIM_configurada(void);
const char *CLISIM_parametros_configuracao(void);

/* The journal: one line per call, "Nome(args)=result", texts in double quotes (NULL unquoted), integers as
   received; joined by line feeds. The count of calls of one function. */
const char *CLISIM_diario(void);
int CLISIM_chamadas(const char *funcao);
/* The line of the n-th call (from 1) of funcao, or "" when there is none. */
const char *CLISIM_chamada(const char *funcao, int n);
void CLISIM_limpa_diario(void);

#ifdef __cplusplus
}
#endif

#endif
