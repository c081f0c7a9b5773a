/* Control interface of the simulated Epson fiscal library (tests reach it by dlsym in the copy the driver
   loads): reset, model, state, injected faults and the journal of vendor calls. */
#ifndef EPSONSIM_H
#define EPSONSIM_H

#include <stdint.h>

#include "simnucleo.h"

/* The printer as the core keeps it, with what only this library reports. */
struct EPSONSIM_ESTADO : SIMECF_ESTADO {
  char erro[8];               /* error code of the last command, four characters ("0000": none) */
  char texto_erro[48];
  char caracteres_linha[8];   /* answer of the line-width query ("48") */
  int32_t log_ativo;          /* EPSON_Sys_Log switched the library's own log on */
  int32_t ultimo_documento;   /* kind of the last document: EPSONSIM_ULTIMO_* */
  char usuario[4];            /* user number, two digits */
  char dados_usuario[64];     /* 18 + 15 + 15 characters of the owner's registration */
  char arredonda[2];          /* "S" rounds item totals, "N" truncates */
  char fabricacao[2];         /* "S" national manufacture */
  int32_t mfd_total, mfd_usado;   /* tape memory, bytes */
  int32_t mf_total, mf_usado;     /* fiscal memory, reductions */
  int32_t ocupado;            /* the printer is busy printing (status position 7) */
  int32_t fora_de_linha;      /* status position 0 */
  int32_t erro_mecanico;      /* status position 2 */
  int32_t linhas_ex;          /* lines printed through the multi-line function */
};

/* Kinds of the last document, as the last-document query answers them (two digits). */
enum {
  EPSONSIM_ULTIMO_NENHUM = 0, EPSONSIM_ULTIMO_LEITURA = 1, EPSONSIM_ULTIMO_CUPOM = 2, EPSONSIM_ULTIMO_CNF = 3,
  EPSONSIM_ULTIMO_VINCULADO = 4, EPSONSIM_ULTIMO_RELATORIO = 5, EPSONSIM_ULTIMO_CANCELAMENTO = 24
};

#ifdef __cplusplus
extern "C" {
#endif

/* A fault for the next calls of one vendor function. */
typedef struct EPSONSIM_FALHA {
  int32_t resultado;      /* what the function returns */
  int32_t executa;        /* 1: the function acts, then answers resultado ("done but reported as error") */
  int32_t sem_resposta;   /* 1: the status read that follows fails (the printer did not answer) */
  char erro[8];           /* when not empty: the error code the status read then reports, as given */
} EPSONSIM_FALHA;

/* A freshly switched-on printer: model "TM-T88 FBII", day not open, port closed, empty journal, no faults. */
void EPSONSIM_reinicia(void);
/* The model as the library names it, right-aligned in 20 characters ("TM-T800F"); any text is taken. */
void EPSONSIM_modelo(const char *modelo);
EPSONSIM_ESTADO *EPSONSIM_estado(void);
void EPSONSIM_falha(const char *funcao, int vezes, const EPSONSIM_FALHA *falha);
/* The next vezes calls of funcao return resultado without acting; the status then reports erro (null: "0000"). */
void EPSONSIM_falha_simples(const char *funcao, int vezes, int resultado, const char *erro);
void EPSONSIM_sem_falhas(void);
/* The journal: one line per call, "Nome(args)=result", joined by line feeds. */
const char *EPSONSIM_diario(void);
int EPSONSIM_linhas_do_diario(void);
int EPSONSIM_chamadas(const char *funcao);
void EPSONSIM_limpa_diario(void);

#ifdef __cplusplus
}

namespace epsonsim {

using simnucleo::Chamada;
using simnucleo::Recusa;

EPSONSIM_ESTADO &estado();
// The error code of a refusal (the function then returns 1); 0 for none.
int responde(Recusa r);
// A refusal with the given error code: returns 1.
int recusa(const char *erro);
// Decimal digits of a text scaled from casas decimals to the core's thousandths (quantities) or cents
// (amounts); false on other characters.
bool milesimos(const char *texto, int casas, int64_t *valor);
bool centavos(const char *texto, int casas, int64_t *valor);
bool jornada_aberta();

// A command with the port open and no fault pending: the core's answer as this library gives it; the kind of
// document it leaves as the last one when it succeeds (0 keeps the last).
template <typename F>
int executa(Chamada &c, int ultimo, F operacao) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(1);
  const Recusa recusa = operacao();
  if (recusa == Recusa::nenhuma && ultimo != 0) estado().ultimo_documento = ultimo;
  return c.fim(responde(recusa));
}

}  // namespace epsonsim
#endif

#endif
