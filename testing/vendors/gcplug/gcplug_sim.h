/* Control interface of the simulated GateCash plug-in (libGCPlug.so), reached by tests with dlsym in the copy
   that the forwarder opens: its state (started, checkout, open coupon, items by position, payments), the
   journal of every call and faults for the next calls. */
#ifndef GCPLUG_SIM_H
#define GCPLUG_SIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the simulated plug-in's own refusals. */
#define GCSIM_NAO_INICIALIZADO (-1) /* a call before GATECASH_InicializaEx */
#define GCSIM_CUPOM_ABERTO (-2)     /* a coupon opened while another is open */
#define GCSIM_SEM_CUPOM (-3)        /* an item, difference, payment or closing without an open coupon */
#define GCSIM_OUTRO_CUPOM (-4)      /* an item sold under another coupon number than the open one */
#define GCSIM_POSICAO_USADA (-5)    /* an item sold at a position already taken */
#define GCSIM_SEM_ITEM (-6)         /* a cancellation or difference of a position not sold (or cancelled) */

/* A freshly loaded plug-in: not started, empty journal, no faults. */
void GCSIM_reinicia(void);
/* The next vezes calls of funcao (any function when NULL) answer resultado without acting. */
void GCSIM_falha(const char *funcao, int resultado, int vezes);
/* The journal, "Name(args)=result" lines; the calls of one function; an empty journal. */
const char *GCSIM_diario(void);
int GCSIM_chamadas(const char *funcao);
void GCSIM_limpa_diario(void);
/* The state as one line: "inicializado=%d caixa=%d endereco=%s pdv=%d operador=%s cupom=%d coo=%d
   itens=<position:code:quantity:price:difference[:cancelado] ...> pagamentos=<description:amount ...>
   diferenca=%.2f gavetas=%d". */
const char *GCSIM_estado(void);

#ifdef __cplusplus
}
#endif

#endif
