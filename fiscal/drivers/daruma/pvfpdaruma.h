/* libpvfpdaruma: the fiscal-printer driver over the Daruma printer framework (every ECFIF_* entry of pvecfif.h it
   supports) and its own ECFDARUMA2_* entries and variables. */
#ifndef PVFPDARUMA_H
#define PVFPDARUMA_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Variables --------------------------------------------------------------------------------------------- */

extern int32_t ECFDARUMA2_ultima_falha;    /* driver code of the last framework failure (177: unknown) */
extern int32_t ECFDARUMA2_modelo_ecf;      /* model 1 to 10 ("FS2100T" .. "FS800i"), 0 before detection */
extern int32_t ECFDARUMA2_colunas_ecf;     /* printer columns (48), 0 before detection */
extern int32_t ECFDARUMA2_tipo_relger;     /* default management-report index, 1 */
extern char ECFDARUMA2_unidade_do_item[4]; /* unit of items given without a unit of letters, "UN" */
extern char ECFDARUMA2_retornado[513];     /* protocol buffer; ECFIF_buffer_protocolo points at it */

int32_t *ECFDARUMA2_aponta_colunas_ecf(void);
int32_t *ECFDARUMA2_aponta_tipo_relger(void);
int32_t *ECFDARUMA2_aponta_ultima_falha(void);
char *ECFDARUMA2_aponta_unidade_do_item(void);

/* ---- Entry points of this driver --------------------------------------------------------------------------- */

/* Opens a sale receipt with the consumer's document, name and address (each may be null: without the document
   the receipt is anonymous). */
int ECFDARUMA2_inicia_cf(const char *documento, const char *nome, const char *endereco);
/* One item: code, description, quantity in thousandths, unit, price in cents, tax code. */
int ECFDARUMA2_registra_item(const char *codigo, const char *descricao, const char *quantidade,
                             const char *unidade, const char *preco, const char *tributo);
/* The second copy of the last linked credit/debit receipt, and its reprint (the same command). */
int ECFDARUMA2_cnfcd_segunda_via(void);
int ECFDARUMA2_cnfcd_reimpressao(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
