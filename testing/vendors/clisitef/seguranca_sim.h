/* Control interface of the simulated CliSiTef security library (libclisitef_seg.so; tests link it, the TEF
   client opens it by name): the statuses and answers of its two functions and the journal of its calls. The
   build libclisitef_seg_parcial.so lacks SEObtemSenhaClienteDireto and always answers "00". */
#ifndef SEGURANCA_SIM_H
#define SEGURANCA_SIM_H

#include "clisitef.h"

#ifdef __cplusplus
extern "C" {
#endif

void SEObtemChaveSeguranca(char *seguranca, const char *credencial, const char *chave_secreta, char *status);
void SEObtemSenhaClienteDireto(char *resposta, int32_t n, const char *seguranca, const char *chave_secreta,
                               char *status);

/* Status "00", the security text "SEG-0001" (the count of key calls), the answer "04" "1234", empty journal. */
void SEGSIM_reinicia(void);
/* The two characters the next call of each function writes as its status. */
void SEGSIM_status_chave(const char *status);
void SEGSIM_status_senha(const char *status);
/* What SEObtemSenhaClienteDireto writes in the answer area (at most 40 bytes, no NUL added past them). */
void SEGSIM_resposta(const char *resposta);
/* "Nome(args)" per call, texts in double quotes, joined by line feeds. */
const char *SEGSIM_diario(void);

#ifdef __cplusplus
}
#endif

#endif
