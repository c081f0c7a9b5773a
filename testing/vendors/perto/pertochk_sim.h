/* Control interface of the simulated Perto cheque printer library (libPertoChekSer.so.1), reached by tests with
   dlsym in the copy that the cheque library opens (pvtest_simulado.h, prefix "PCHKSIM"): the printer's state (port
   opened by IniComm, busy tries left, the cheque in it), the journal of every call and faults for the next calls.
   Every function answers 1 for success, as the vendor's do. */
#ifndef PERTOCHK_SIM_H
#define PERTOCHK_SIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* The simulated library's own refusal: a call before IniComm or after EndComm, or IniComm twice. */
#define PCHKSIM_FECHADA 0

/* A freshly loaded library: closed, not busy, no cheque, empty journal, no faults. */
void PCHKSIM_reinicia(void);
void PCHKSIM_falha(const char *funcao, int resultado, int vezes);
/* The journal, "Name(args)=result" lines (RecComm's answer as its second argument). */
const char *PCHKSIM_diario(void);
int PCHKSIM_chamadas(const char *funcao);
void PCHKSIM_limpa_diario(void);
/* "aberta=%d porta=%s ocupada=%d". */
const char *PCHKSIM_estado(void);
/* The next n SerialBusy calls find the printer busy (they answer 0). */
void PCHKSIM_ocupada(int n);
/* The cheque in the printer, whose fields the answer to the read command ("=") carries: "0000", bank (3), agency
   (4), account (10), cheque number (6), clearing code (3), then "0". */
void PCHKSIM_cheque(const char *banco, const char *agencia, const char *conta, const char *numero,
                    const char *compensacao);

#ifdef __cplusplus
}
#endif

#endif
