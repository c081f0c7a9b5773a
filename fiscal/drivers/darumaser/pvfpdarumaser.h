/* libpvfpdarumaser: the fiscal-printer driver for Daruma printers spoken to in their own serial protocol (every
   ECFIF_* entry of pvecfif.h it supports), and its own ECFDARUMA_* entries and variables. */
#ifndef PVFPDARUMASER_H
#define PVFPDARUMASER_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Sizes ------------------------------------------------------------------------------------------------ */

#define ECFDARUMA_TAM_BLOCO 2232        /* the persistent block behind ECFIF_nvmem */
#define ECFDARUMA_TAM_RETORNADO 301     /* ECFIF_retornado */
#define ECFDARUMA_TAM_RESPOSTA 5120     /* ECFIF_buffer_protocolo */
#define ECFDARUMA_MAX_ARGUMENTOS 650    /* the longest argument text of a command */

/* ---- Variables --------------------------------------------------------------------------------------------- */

extern int32_t ECFDARUMA_modelo_ecf;        /* model code 1 to 7, 0 until identified */
extern int32_t ECFDARUMA_colunas_ecf;       /* characters per printed line (48), 0 until identified */
extern int32_t ECFDARUMA_indice_fpag_vinc;  /* lowest payment-form index kept for linked receipts, 0 until read */
extern int32_t ECFDARUMA_tipo_relger;       /* management report used when none is configured, 1 */
extern int32_t ECFDARUMA_ultima_falha;      /* failure code of the last 'C' or 'F' answer (177: no error) */
extern char ECFDARUMA_unidade_do_item[4];   /* unit of an item whose own is not alphanumeric, "UND" */

/* ---- Commands ---------------------------------------------------------------------------------------------- */

/* One printer command: its type (a letter, or 0, 5, 6), its number (0 for none) and its argument text (null:
   none; 0xFF separates fields), within the application's envelope. 0; the failure mapped from the printer's error
   number (1177 for one it does not know); 2 for an unknown type; 32 for more than 650 argument characters; 44
   when the work buffers cannot be had; 36, 37, 40, 41, 44, 45, 46 for link failures. */
int ECFDARUMA_exec_argum(int tipo, int numero, const char *argumentos);
int ECFDARUMA_exec_argum_(int tipo, int numero, const char *argumentos);
/* A command whose answer is a block transfer of the given type (three digits in its header), appended to the file
   (null: only counted); the progress callback (may be null) gets the label (null: "MFD") first, then "%s%10ldb[%d]"
   after each block, and a non-zero answer stops the transfer. */
int ECFDARUMA_exec_argum_bloco(int tipo, int numero, const char *argumentos, int tipo_bloco, const char *arquivo,
                               ECFIF_PFUNC_PROGRESSO progresso, const char *rotulo);

/* Numbered informations: 0 when the printer answered the three-digit code (the answer stays in
   ECFIF_buffer_protocolo), 30 when it echoed another code five times. */
int ECFDARUMA_executa_leitura(const char *codigo);
/* Record indice of size tamanho of an information, copied without terminator: 0, 19 beyond the answer, 30. */
int ECFDARUMA_le_registro(void *destino, int tamanho, const char *codigo, int indice);
int ECFDARUMA_info_atuais(char *destino);                /* "066", 14: DDMMYYYYhhmmss */
int ECFDARUMA_info_cliche(char *destino);                /* "132", 219 */
int ECFDARUMA_info_contadores_1(char *destino);          /* "020", 11 */
int ECFDARUMA_info_contadores_2(char *destino);          /* "021", 66 */
int ECFDARUMA_info_contadores_3(char *destino);          /* "022", 24 */
int ECFDARUMA_info_contador_debcred(char *destino);      /* "045", 4 */
int ECFDARUMA_info_fiscalizacao(char *destino);          /* "107", 3 */
int ECFDARUMA_info_nfabr(char *destino);                 /* "078", 20 */
int ECFDARUMA_info_tab_aliquotas(char *destino);         /* "125", 80 */
int ECFDARUMA_info_totalizadores_icms(char *destino);    /* "004", 39 */
int ECFDARUMA_info_vac_aliquota(char *destino);          /* "003", 364 */
int ECFDARUMA_info_verao(char *destino);                 /* "108", 1 */
int ECFDARUMA_info_totalizadores_iss(char *destino);     /* "005", 39 */

/* ---- Printer state and readings ------------------------------------------------------------------------------ */

/* One reading of the printer state (ECFIF_ESTADO_*): 0, 1 when the printer shows none, or the read's failure. */
int ECFDARUMA_le_estado_do_ecf(uint8_t *estado);
/* The X reading sent to the serial port, its lines appended to "ARQ_LX.TXT". */
int ECFDARUMA_leitura_x_pela_serial(void);
/* The BCD byte of the two answer characters at posicao of the last answer. */
int ECFDARUMA_le_bcd2(int posicao);

/* ---- Sale receipt ------------------------------------------------------------------------------------------ */

/* Opening with the consumer's document number, name and address (each may be null). */
int ECFDARUMA_inicia_cf(const char *documento, const char *nome, const char *endereco);
/* Items: code, description, quantity, unit, unit price, tax index (texts); with a discount value and/or a number
   of description lines. */
int ECFDARUMA_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                            const char *preco, const char *tributo);
int ECFDARUMA_registra_item_desc(const char *codigo, const char *descricao, const char *quantidade,
                                 const char *unidade, const char *preco, const char *tributo, const char *desconto);
int ECFDARUMA_registra_nl_item(const char *codigo, const char *descricao, const char *quantidade,
                               const char *unidade, const char *preco, const char *tributo, int linhas);
int ECFDARUMA_registra_nl_it_desc(const char *codigo, const char *descricao, const char *quantidade,
                                  const char *unidade, const char *preco, const char *tributo, int linhas,
                                  const char *desconto);
/* Item discount (item below 0: the last one). */
int ECFDARUMA_desc_item(int item, const char *valor);
/* Subtotal: 0 percentage discount, 1 value discount, 2 percentage surcharge, 3 value surcharge. */
int ECFDARUMA_cf_desconto_acrescimo(int operacao, const char *texto);
int ECFDARUMA_desc_subtot_perc(const char *texto);
int ECFDARUMA_desc_subtot(const char *texto);
int ECFDARUMA_acres_subtot_perc(const char *texto);
int ECFDARUMA_canc_item(unsigned int item);
int ECFDARUMA_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2);
/* Closing with up to eight promotional lines (each may be null; "!" first prints it expanded). */
int ECFDARUMA_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                          const char *l5, const char *l6, const char *l7);

/* ---- Non-fiscal documents ---------------------------------------------------------------------------------- */

/* A non-fiscal receipt: numbers 0 to 2 open nothing on the printer. */
int ECFDARUMA_inicia_cnf(unsigned int numero, const char *documento, const char *nome, const char *endereco);
/* Item index 1 to 20 (1 withdrawal, 2 supply) and its value. */
int ECFDARUMA_registra_em_cnf(unsigned int indice, const char *valor);
int ECFDARUMA_cnf_fechamento(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                             const char *l5, const char *l6, const char *l7);
/* A linked receipt: payment-form index, copy number, COO, amount and the consumer's fields. */
int ECFDARUMA_cnfcd_abertura(unsigned int forma, unsigned int via, const char *coo, const char *valor,
                             const char *documento, const char *nome, const char *endereco);
int ECFDARUMA_cnfcd_reimpressao(void);
int ECFDARUMA_cnfcd_segunda_via(void);
/* The buffered lines into the open linked receipt or report. */
int ECFDARUMA_dispara_impressao_linhas(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
