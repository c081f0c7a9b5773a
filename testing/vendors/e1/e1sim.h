/* Control interface of the simulated E1 library (tests reach it by dlsym in the copy the layer loads): reset,
   the paper, sensors, results queued per function, a refused connection and the journal of calls. */
#ifndef E1SIM_H
#define E1SIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* What every function but AbreConexaoImpressora answers while the connection is closed. */
#define E1SIM_ERRO_FECHADA (-4)
/* What ImprimeImagem and ImprimeXMLSAT answer when their file does not exist. */
#define E1SIM_ERRO_ARQUIVO (-10)

/* Paper sensor states. */
#define E1SIM_PAPEL_OK 0
#define E1SIM_PAPEL_POUCO 1
#define E1SIM_PAPEL_FIM 2

/* A freshly switched-on printer: blank paper, connection closed, standard mode, paper present, drawer closed,
   no queued results, connections accepted, empty journal. */
void E1SIM_reinicia(void);
/* The paper as text (see pvpapel.h), the number of cuts, and the text after cut i (0: before the first). */
const char *E1SIM_papel(void);
int E1SIM_cortes(void);
const char *E1SIM_papel_do_corte(int i);
void E1SIM_sensor_papel(int estado);
void E1SIM_sensor_gaveta(int aberta);
/* The next call of funcao (exact vendor name) answers resultado, acting first when executa is non-zero;
   several queued results are used in order. */
void E1SIM_enfileira(const char *funcao, int resultado, int executa);
/* Non-zero: every AbreConexaoImpressora answers it and the connection stays closed; 0: accepted again. */
void E1SIM_recusa_conexao(int resultado);
int E1SIM_conectada(void);
/* The journal: one line per call, "Nome(args)=result" (texts in double quotes), joined by line feeds; the
   count of calls of one function. */
const char *E1SIM_diario(void);
int E1SIM_chamadas(const char *funcao);
void E1SIM_limpa_diario(void);

#ifdef __cplusplus
}
#endif

#endif
