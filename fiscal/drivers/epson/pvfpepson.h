/* libpvfpepson: the fiscal-printer driver over the Epson vendor library (every ECFIF_* entry of pvecfif.h it
   supports) and its own ECFEPSON2_* entries and variables. */
#ifndef PVFPEPSON_H
#define PVFPEPSON_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Variables --------------------------------------------------------------------------------------------- */

extern uint32_t ECFEPSON2_modelo_ecf;     /* detected model 1 to 10 (9 and 10 take the EPSON_SCU_ functions); 0 */
extern int32_t ECFEPSON2_colunas_ecf;     /* characters per printed line (at most 51), 0 until detected */
extern int32_t ECFEPSON2_ultima_falha;    /* driver code of the last vendor failure (177: unknown) */
extern int32_t ECFEPSON2_tipo_relger;     /* default management-report type, 1 */
extern char ECFEPSON2_unidade_do_item[4]; /* default unit of items, "UN" */
extern char ECFEPSON2_retornado[513];     /* protocol buffer; ECFIF_buffer_protocolo points at it */

int32_t *ECFEPSON2_aponta_colunas_ecf(void);
int32_t *ECFEPSON2_aponta_tipo_relger(void);
int32_t *ECFEPSON2_aponta_ultima_falha(void);
char *ECFEPSON2_aponta_unidade_do_item(void);

/* ---- Entry points of this driver --------------------------------------------------------------------------- */

/* Opens a sale receipt with the consumer's document, name and address (each may be null). */
int ECFEPSON2_inicia_cf(const char *documento, const char *nome, const char *endereco);
/* One item: code, description, quantity in thousandths, unit, price in cents, tax code. */
int ECFEPSON2_registra_item(const char *codigo, const char *descricao, const char *quantidade,
                            const char *unidade, const char *preco, const char *tributo);
int ECFEPSON2_cnfcd_reimpressao(void);
int ECFEPSON2_cnfcd_segunda_via(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
