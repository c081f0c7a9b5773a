/* The simulated printer's document slot, paper cutter and bar codes, and the identity data the regulatory
   file asks for: a part of BEMASIM_ESTADO. Empty texts answer the defaults noted beside them. */
#ifndef SIM_DOCUMENTOS_H
#define SIM_DOCUMENTOS_H

#include <stdint.h>

typedef struct BEMASIM_DOCUMENTOS {
  /* Identity. */
  char cnpj[24];            /* "12.345.678/0001-95", answered with its punctuation */
  char ie[20];              /* "111.222.333.444" */
  char simbolo_moeda[8];    /* "R$" */
  char marca[16];           /* "BEMATECH" (MFD models' brand/model/type query) */
  char modelo[24];          /* "MP-4000 TH FI" */
  char tipo[8];             /* "ECF-IF" */
  char serie_mfd[24];       /* "MD000000000000054321": the tape-memory device */
  int32_t substituicoes;    /* user substitutions */
  int64_t troco;            /* change given in the day, cents */

  int32_t cortes;           /* paper cuts */

  /* Document slot. */
  char cmc7[64];            /* the reader's answer: "=23712345= 0180001234^ 123456789012/" */
  int32_t cheques;          /* cheques printed */
  int32_t liberacoes;       /* documents released from the slot */
  int32_t autenticacoes;

  /* Bar codes: the last configuration and the count printed. */
  int32_t codbar_altura, codbar_largura, codbar_posicao, codbar_fonte, codbar_margem;
  int32_t codigos;
} BEMASIM_DOCUMENTOS;

#endif
