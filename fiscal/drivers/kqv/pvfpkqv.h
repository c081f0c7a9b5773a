/* libpvfpkqv: the fiscal-printer driver for the KQV line, which speaks the "ECF-IF" text protocol over a serial
   port (every ECFIF_* entry of pvecfif.h it supports), and its own ECFKQV_* entries and variables. */
#ifndef PVFPKQV_H
#define PVFPKQV_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Sizes ------------------------------------------------------------------------------------------------ */

#define ECFKQV_TAM_BLOCO 2669          /* the persistent block behind ECFIF_nvmem */
#define ECFKQV_TAM_RETORNADO 2049      /* ECFIF_retornado */
#define ECFKQV_TAM_MODELO 24           /* the model answer of ECFIF_versao */

/* ---- Variables --------------------------------------------------------------------------------------------- */

extern int32_t ECFKQV_modelo_ecf;       /* model code 1 to 16, 0 until identified */
extern int32_t ECFKQV_colunas_ecf;      /* characters per printed line (48 or 57), 0 until identified */
extern char ECFKQV_unidade_do_item[3];  /* unit of an item whose own is not a letter-and-digit text, "UN" */
extern int32_t ECFKQV_tipo_relger;      /* management report opened by default, 1 */
extern int32_t ECFKQV_ultima_falha;     /* failure code of the last evaluated answer (177: none of the table) */

int32_t *ECFKQV_aponta_modelo_ecf(void);
int32_t *ECFKQV_aponta_colunas_ecf(void);
char *ECFKQV_aponta_unidade_do_item(void);
int32_t *ECFKQV_aponta_tipo_relger(void);
int32_t *ECFKQV_aponta_ultima_falha(void);

/* ---- Entry points of this driver --------------------------------------------------------------------------- */

/* One printer command: its name and its Nome=Valor argument text (null: none), within the application's
   envelope. 0, the failure mapped from the printer's error number (1177 for one it does not know), 32 for a
   name of 257 characters or more or arguments of more than 768, 36, 37, 40, 45, 46 for link failures, 44 when
   the work buffers cannot be had. */
int ECFKQV_exec_argum(const char *comando, const char *argumentos);

/* Sale receipt. */
int ECFKQV_inicia_cf(const char *identificacao, const char *nome, const char *endereco);
/* Item: code, description, quantity in thousandths, unit, unit price in cents, tax code. */
int ECFKQV_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *tributo);
int ECFKQV_desc_item(const char *valor);
int ECFKQV_desc_subtot(const char *valor);
int ECFKQV_canc_item(unsigned int item);
int ECFKQV_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2);
/* Closes the receipt with up to eight promotional lines (each may be null). */
int ECFKQV_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                       const char *l5, const char *l6, const char *l7);

/* Non-fiscal receipt opened with a consumer's identification, name and address (empty: absent), and its item. */
int ECFKQV_inicia_cnf(unsigned int totalizador, const char *identificacao, const char *nome, const char *endereco);
int ECFKQV_registra_em_cnf(unsigned int totalizador, const char *valor);
/* Linked credit/debit receipt for a payment form (as the application numbers it), instalments, the COO of the
   receipt paid and the amount in cents; its reprint and its second copy. */
int ECFKQV_cnfcd_abertura(unsigned int forma, int parcelas, const char *coo, const char *valor);
int ECFKQV_cnfcd_reimpressao(void);
int ECFKQV_cnfcd_segunda_via(void);
/* The X reading sent over the serial line instead of printed. */
int ECFKQV_leitura_x_pela_serial(void);

/* Printer identity, clock and state. */
int ECFKQV_le_configuracao(uint8_t *cfg);     /* ECFIF_TAM_CFG bytes */
int ECFKQV_versao_superior(int a, int b, int c);
int ECFKQV_acerta_verao(int entra);
int ECFKQV_le_estado(uint8_t *estado);
int ECFKQV_le_estado_do_ecf(uint8_t *estado);
int ECFKQV_le_sensores(int selecao);

/* Register readers: each reads one register of the printer into a field of exactly its size (counters 3 to 6
   characters, amounts 11 or 20 in cents, serial numbers 11 or 20), zero bytes after a shorter value and no
   terminator after a full one. 0, 2 for a null field, else the command's failure. */
int ECFKQV_info_contador_canc(char *campo);    /* 4: cancelled receipts */
int ECFKQV_info_contador_coo(char *campo);     /* 6 */
int ECFKQV_info_contador_cro(char *campo);     /* 3 */
int ECFKQV_info_contador_crz(char *campo);     /* 4 */
int ECFKQV_info_contador_inicoo(char *campo);  /* 6: the day's first COO */
int ECFKQV_info_fiscalizacao(char *campo);     /* 3: the printer's number in the store */
int ECFKQV_info_gt_final(char *campo);         /* 20 */
int ECFKQV_info_gt_inicial(char *campo);       /* 20 */
int ECFKQV_info_efcnfabr(char *campo);         /* 11: serial number, short */
int ECFKQV_info_nfabr(char *campo);            /* 20: serial number, long */
int ECFKQV_info_subtotal(char *campo);         /* 11 each below */
int ECFKQV_info_total_acresc(char *campo);
int ECFKQV_info_total_canc(char *campo);
int ECFKQV_info_total_canc_iss(char *campo);
int ECFKQV_info_total_desc(char *campo);
int ECFKQV_info_total_japago(char *campo);
int ECFKQV_info_total_trib_f(char *campo);
int ECFKQV_info_total_trib_i(char *campo);
int ECFKQV_info_total_trib_n(char *campo);
int ECFKQV_info_vbruta_dia(char *campo);
int ECFKQV_info_ult_vb(char *campo);           /* gross sales of the last reduction */
int ECFKQV_info_penult_vb(char *campo);        /* of the one before ("0" when there is none) */
int ECFKQV_info_valor_cnf(const char *indice, char *campo);  /* a non-fiscal totalizer's day total, by code */
int ECFKQV_info_valor_fpg(const char *indice, char *campo);  /* a payment form's day total, by code */
int ECFKQV_info_valor_troco(char *campo);
/* The two digits at an answer position packed into one BCD byte. */
int ECFKQV_le_bcd2(int posicao);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
