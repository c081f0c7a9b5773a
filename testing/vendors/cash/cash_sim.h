/* Control interface of the simulated TopCash library (libCash.so), reached by tests with dlsym in the copy that
   the forwarder opens: its started and finished state, the scripted answers of its start-up and finalisation,
   the journal of every call and faults for the next calls. */
#ifndef CASH_SIM_H
#define CASH_SIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* The answer of a call made before the library was started (the forwarder does not read it). */
#define TCSIM_NAO_INICIADA (-1)

/* A freshly loaded library: not started, TOPCASH_Inicializacao answering 1, TOPCASH_Finalizacao 1, empty
   journal, no faults. */
void TCSIM_reinicia(void);
/* What TOPCASH_Inicializacao answers from now on (1 starts the library; 0 and 2 leave it stopped). */
void TCSIM_resposta_inicializacao(int resposta);
/* What TOPCASH_Finalizacao answers from now on (non-zero finishes it). */
void TCSIM_resposta_finalizacao(int resposta);
/* The next vezes calls of funcao (any function when NULL) answer resultado without acting. */
void TCSIM_falha(const char *funcao, int resultado, int vezes);
/* The journal, "Name(args)=result" lines; the calls of one function; an empty journal. */
const char *TCSIM_diario(void);
int TCSIM_chamadas(const char *funcao);
void TCSIM_limpa_diario(void);
/* "iniciada=%d finalizada=%d endereco=%s porta=%d caixa=%d" (the values of the last start-up). */
const char *TCSIM_estado(void);

#ifdef __cplusplus
}
#endif

#endif
