/* libpvfpepsonser: the fiscal-printer driver for the Epson printers that speak their own framed serial protocol
   (every ECFIF_* and ECFCHQ_* entry of pvecfif.h it supports), its own ECFEPSON_* entries and variables, and its
   own ECFIF_veloc_serial, which takes the place of the base library's. */
#ifndef PVFPEPSONSER_H
#define PVFPEPSONSER_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Sizes ------------------------------------------------------------------------------------------------ */

#define ECFEPSON_TAM_BLOCO 2268        /* the persistent block behind ECFIF_nvmem */
#define ECFEPSON_TAM_RETORNADO 301     /* ECFIF_retornado */
#define ECFEPSON_TAM_CONFIGURACAO 24   /* the configuration record ECFIF_versao leaves in ECFIF_retornado */
#define ECFEPSON_TAM_VINCULAVEL 25     /* one entry of the linkable-payment list (ECFEPSON_le_vinculavel) */

/* ---- Variables --------------------------------------------------------------------------------------------- */

extern int32_t ECFEPSON_modelo_ecf;        /* 1 TM-T81 FBII ... 9 TM-T88 FBIII, 0 until identified */
extern int32_t ECFEPSON_colunas_ecf;       /* characters per printed line (at most 50), 0 until identified */
extern int32_t ECFEPSON_tipo_relger;       /* management report opened when "ZRELATG.TMP" names none, 2 */
extern char ECFEPSON_unidade_do_item[4];   /* unit of an item whose own is not letters and digits, "UND" */
extern int32_t ECFEPSON_gaveta_valores;    /* extension word of the drawer command, 1 */
extern int32_t ECFEPSON_impchq_centavos;   /* extension word of the cheque layout command, 1 */
extern int32_t ECFEPSON_imprimir_info;     /* extension word of the consumer-data command, 1 */
extern int32_t ECFEPSON_ultima_falha;      /* the printer's last non-zero return code (16 bits) */
extern uint8_t ECFEPSON_porta_configurada; /* 1 once the port is set up; 0 makes the next exchange set it up */

/* ---- Frames -------------------------------------------------------------------------------------------------
   A command is built with ECFEPSON_inicia_comando and the field entries, run with ECFEPSON_exec, and its answer
   read with ECFEPSON_pega_campo (fields from 1; 1 to 5 are the status words). */
int ECFEPSON_inicia_comando(int comando, int extensao);   /* 0, or 2 when the message cannot be started */
int ECFEPSON_acrescenta_campo(const void *bytes, int tamanho); /* null: an empty field; 0 or 2 */
int ECFEPSON_acrescenta_campo_vazio(void);
int ECFEPSON_acrescenta_2digitos(int numero);
int ECFEPSON_acrescenta_3digitos(int numero);
int ECFEPSON_acrescenta_campo_numerico(const char *digitos, int largura);
/* Field n of the last answer, unescaped and zero-ended (the buffer must hold the field and its zero byte):
   0, or 1 when there is no such field or no answer. */
int ECFEPSON_pega_campo(char *saida, int *tamanho, int campo);
void ECFEPSON_configura_porta(void);

/* ---- Commands ---------------------------------------------------------------------------------------------- */

/* One command with no fields beyond its code and extension word, within the application's envelope: 0, the
   result the printer's return code maps to, 2 when the message cannot be built, 36 link failure or answer not
   usable, 37 no answer in time, 44 no memory for the work buffer. */
int ECFEPSON_exec_argum(int comando, int extensao);
int ECFEPSON_exec_argum_(int comando, int extensao);
/* The message already built, run as the command (results as above). */
int ECFEPSON_exec(int comando);
int ECFEPSON_exec_(int comando);
int ECFEPSON_exec_aux_(int comando);
int ECFEPSON_le_status(void);
int ECFEPSON_versao_sup_120(void);         /* 1 when the firmware is above 1.2 */
int ECFEPSON_le_estado_do_ecf(uint8_t *estado);

/* ---- Sale receipt ------------------------------------------------------------------------------------------ */

int ECFEPSON_cf_abertura_txt(const char *documento, const char *nome, const char *endereco,
                             const char *endereco2);
int ECFEPSON_dados_consumidor(const char *documento, const char *nome, const char *endereco,
                              const char *endereco2, int extensao);
/* Item: code, description, quantity in thousandths, unit, unit price in cents, tax code. */
int ECFEPSON_registra_item(const char *codigo, const char *descricao, const char *quantidade,
                           const char *unidade, const char *preco, const char *tributo);
int ECFEPSON_registra_item_3casas(const char *codigo, const char *descricao, const char *quantidade,
                                  const char *unidade, const char *preco, const char *tributo);
int ECFEPSON_acres_subtot_perc(const char *percentual);
int ECFEPSON_desc_subtot(const char *valor);
int ECFEPSON_desc_subtot_perc(const char *percentual);
int ECFEPSON_cf_desconto_acrescimo(int operacao, const char *valor);
int ECFEPSON_canc_item(unsigned int item);
int ECFEPSON_cf_cancelamentos(int operacao, unsigned int numero);
int ECFEPSON_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2);
int ECFEPSON_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                         const char *l5, const char *l6, const char *l7, int extensao);

/* ---- Non-fiscal documents, lines and the document station ------------------------------------------------- */

int ECFEPSON_cnf_operacoes(int operacao, unsigned int numero);
int ECFEPSON_registra_em_cnf(unsigned int totalizador, const char *valor);
int ECFEPSON_cnf_fechamento(int extensao);
int ECFEPSON_cnfcd_operacoes(int operacao, int forma, const char *valor, int parcelas, const char *coo);
/* Entry index of the linkable-payment list (0 the oldest) into an ECFEPSON_TAM_VINCULAVEL-byte record. */
int ECFEPSON_le_vinculavel(int indice, void *registro);
/* The line filter, up to ten passes over the text: the number of changes (each may lengthen the text by one, so
   the buffer needs room for ten more characters). */
int ECFEPSON_filtrou_linha(char *texto);
int ECFEPSON_autenticacao(const char *texto, int extensao);
int ECFEPSON_endosso(const char *texto);

/* ---- Readings and memories --------------------------------------------------------------------------------- */

/* The gross sales of the last reduction, in cents, into a buffer of at least 81 bytes. */
int ECFEPSON_le_ultRZ_vb(char *saida);
int ECFEPSON_leitura_mf(const char *faixa, int extensao);
int ECFEPSON_lmfd_por_coo(const char *faixa, int extensao);
int ECFEPSON_lmfd_por_data(const char *faixa, int extensao);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
