/* libpvfpbematech: the fiscal-printer driver over the Bematech vendor library (every ECFIF_* entry of
   pvecfif.h it supports), its own ECFBEMAT2_* entries and variables, and the shared routines it exports. */
#ifndef PVFPBEMATECH_H
#define PVFPBEMATECH_H

#include <stdint.h>
#include <stdio.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Variables --------------------------------------------------------------------------------------------- */

extern int32_t ECFBEMAT2_ultima_falha;    /* failure code of the last result mapping (177: unknown) */
extern int32_t ECFBEMAT2_colunas_ecf;     /* printer columns, 0 until the model is detected */
extern int32_t ECFBEMAT2_tipo_relger;     /* default management-report type, 1 */
extern char ECFBEMAT2_unidade_do_item[3]; /* default unit of items, "UN" */

int32_t *ECFBEMAT2_aponta_ultima_falha(void);
int32_t *ECFBEMAT2_aponta_colunas_ecf(void);
int32_t *ECFBEMAT2_aponta_tipo_relger(void);
char *ECFBEMAT2_aponta_unidade_do_item(void);

/* ---- Entry points of this driver --------------------------------------------------------------------------- */

int ECFBEMAT2_inicia_cf(const char *cpf_cnpj, const char *nome, const char *endereco);
int ECFBEMAT2_registra_item(const char *codigo, const char *descricao, const char *quantidade,
                            const char *unidade, const char *preco, const char *tributo);
int ECFBEMAT2_cnfcd_segunda_via(void);
int ECFBEMAT2_cnfcd_reimpressao(void);
int ECFBEMAT2_leitura_x_pela_serial(void);
void ECFBEMAT2_grava_coo_do_proximo_dia(void);
/* Authenticates the document in the slot: count times (1 to 99; other values 1) on the tape-memory models, with
   the text; always 0, a failure is shown to the operator and logged. */
int ECFBEMAT2_autenticacao(int vezes, const char *texto);

/* ---- Shared routines ----------------------------------------------------------------------------------------- */

/* Appends the text's bytes to the file (created when missing); failures are silent. */
void ECFBEMAT2_acrescenta_em_arquivo(const char *caminho, const char *texto);
/* Logs "atocotepe(%s)[%s]", ends the record at fim with a line feed and appends it to the file; fim needs two
   free bytes. */
void ECFBEMAT2_grava_registro_atocotepe(const char *tipo, const char *arquivo, char *registro, char *fim);
/* Copies up to n characters through ECFIF_ajusta_carac, skipping one '!', '[' or ']' before a character; the
   count written. A null text returns 0 and leaves the destination untouched. */
int ECFBEMAT2_filtra_texto_autenticacao(char *destino, const char *texto, int n);
/* The bar-code row of the type (10 bytes: 32-bit type, 32-bit longest length, shorter allowed, digits only):
   1 with the record filled, 0 when unknown. */
int ECFBEMAT2_busca_tipo_codbarras(void *registro, int tipo);
/* *resultado = *valor when minimo <= *valor <= maximo, else padrao. */
void ECFBEMAT2_valor_na_faixa(int32_t *resultado, int32_t padrao, int32_t minimo, int32_t maximo,
                              const int32_t *valor);
/* Waits the seconds while the application's waiting hook runs. */
void ECFBEMAT2_retardo(int segundos);
int ECFBEMAT2_converte_bcd_hexa(uint16_t bcd);
void ECFBEMAT2_copia_campo(char *destino, const char *origem, int n);
void ECFBEMAT2_limpa_linhas(void *linhas, int n);
void ECFBEMAT2_tira_brancos_finais(char *texto);
/* One fixed-width field at *cursor (flags: 1 zero fill, 2 right-aligned, 4 full width); the cursor moves to the
   NUL written after it. */
void ECFBEMAT2_formata_campo(char **cursor, const char *texto, int flags, int largura, int grupo);
/* An amount field of largura characters with ',' at largura - p (p = decimals + 1). */
void ECFBEMAT2_formata_valor(char **cursor, const char *digitos, int largura, int p);
/* 0 line read, 2 end mark, end of file or n characters without a line feed, 1 read error. */
int ECFBEMAT2_le_linha_de_arquivo(FILE *arquivo, char *buffer, int n);
/* 1 when the file's first line begins with 1 to digitos digits, stored in *numero; else 0. */
int ECFBEMAT2_le_numero_de_arquivo(const char *caminho, int digitos, int32_t *numero);
int ECFBEMAT2_extrai_linha_cliche(char *destino, const char *origem, int maximo, int lf_em_branco);
void ECFBEMAT2_completa_com_brancos(char *texto, int largura);
void ECFBEMAT2_decrementa_bcd(uint8_t *bcd);
void ECFBEMAT2_incrementa_bcd(uint8_t *bcd);
int ECFBEMAT2_dias_do_mes(int mes, int ano);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
