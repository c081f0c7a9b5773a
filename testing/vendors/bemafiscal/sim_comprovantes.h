/* The simulated printer's state of non-fiscal documents: withdrawals and supplies, linked receipts and their
   copies, and the management-report types it has programmed. */
#ifndef SIM_COMPROVANTES_H
#define SIM_COMPROVANTES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BEMASIM_COMPROVANTES {
  int64_t sangrias;           /* cents withdrawn in the day */
  int64_t suprimentos;        /* cents supplied in the day */
  int32_t coo_vinculado;      /* COO of the last linked receipt (0: none to copy) */
  char forma_vinculada[17];   /* its payment form */
  int32_t reimpressoes;
  int32_t segundas_vias;
  int32_t tipos_relatorio;    /* report types 1..n are programmed */
} BEMASIM_COMPROVANTES;

#ifdef __cplusplus
}
#endif

#endif
