/* Control interface of the simulated Sweda command library (tests link it, as the driver does): reset, model,
   state, the status the printer reports, injected results with any ACK/ST1/ST2/ST3, and the journal of calls. */
#ifndef SWEDASIM_H
#define SWEDASIM_H

#include <stdint.h>

#include "simnucleo.h"

/* The printer as the core keeps it, with what only this library reports. */
struct SWEDASIM_ESTADO : SIMECF_ESTADO {
  int32_t numero_modelo;       /* ECF_VerificaModeloEcf: 1 to 6 (0: the query fails) */
  int32_t ack, st1, st2, st3;  /* status of the last command */
  char palavra_status[13];     /* when not empty: the status word answered as it stands */
  int32_t estendido;           /* when not below 0: the extended status answered as it stands */
  char ultimo_documento[4];    /* kind of the last document ("CF ", "RG ", "LX ", "LRZ", "   " ...) */
  char letra_mf;               /* the additional fiscal memory's letter */
  int32_t trunca;              /* 1: the printer truncates (ECF_VerificaTruncamento answers "1") */
  char unidade[8];             /* unit for the next item (ECF_UsaUnidadeMedida) */
  char descricao_longa[256];   /* description for the next item (ECF_AumentaDescricaoItem) */
  int32_t flags_fiscais;       /* bits added to those of ECF_FlagsFiscais */
  int64_t mfd_total, mfd_livre; /* tape-memory sizes */
  int32_t reducoes_restantes;
  int32_t porta_aberturas;     /* ECF_AbrePortaSerial calls that opened the port */
  char rfd_extra[1024];        /* when not empty: the text of ECF_GeraRFD as it stands */
  char pasta[256];             /* the library's folder (ECF_RetornaPath), where its captures go; "." at reset */
};

#ifdef __cplusplus
extern "C" {
#endif

/* A fault for the next calls of one library function. */
typedef struct SWEDASIM_FALHA {
  int32_t retorno;       /* what the function returns (1 accepted; -36 .. 5) */
  int32_t executa;       /* 1: the function acts, then answers retorno ("done but reported as error") */
  int32_t sem_resposta;  /* 1: ECF_RetornoImpressoraMFD that follows answers 0 */
  int32_t ack, st1, st2, st3;  /* the status the printer then reports */
} SWEDASIM_FALHA;

/* A freshly switched-on printer: model 1, firmware "010500", day not open, empty journal, no faults. */
void SWEDASIM_reinicia(void);
/* Model 1 to 6, with its name ("IF ST100", "IF ST1000", "IF ST200", "IF ST120", "IF ST2000", "IF ST2500"). */
void SWEDASIM_modelo(int numero);
SWEDASIM_ESTADO *SWEDASIM_estado(void);
void SWEDASIM_falha(const char *funcao, int vezes, const SWEDASIM_FALHA *falha);
/* The next vezes calls of funcao return retorno without acting, the printer then reporting ST1, ST2 and ST3. */
void SWEDASIM_falha_simples(const char *funcao, int vezes, int retorno, int st1, int st2, int st3);
void SWEDASIM_sem_falhas(void);
/* The journal: one line per call, "Nome(args)=result", joined by line feeds. */
const char *SWEDASIM_diario(void);
int SWEDASIM_chamadas(const char *funcao);
void SWEDASIM_limpa_diario(void);
/* The trace file the library writes into its folder "SWEDA" (the driver removes it at every port set-up). */
extern const char SWEDASIM_ARQUIVO_ESPIAO[];

#ifdef __cplusplus
}

namespace swedasim {

using simnucleo::Chamada;
using simnucleo::Recusa;

constexpr int kAceito = 1;      // the printer carried the command out
constexpr int kStatus = -27;    // the printer refused it: its ST1, ST2 and ST3 tell why

SWEDASIM_ESTADO &estado();
// The library's answer for the core's verdict: 1, or kStatus with the ST3 of the refusal.
int responde(Recusa r);
// One line of the library's trace file.
void espia(const char *linha);

}  // namespace swedasim
#endif

#endif
