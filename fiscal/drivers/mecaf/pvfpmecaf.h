/* libpvfpmecaf: the fiscal-printer driver for Mecaf printers (FCP-500, FPE-301, FPE-302) spoken to in their own
   serial protocol: the ECFIF_* entries of pvecfif.h it supports and its own ECFMECAF_*, ECFMCFAUX_* and ECFMCFAX_*
   entries and variables. */
#ifndef PVFPMECAF_H
#define PVFPMECAF_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

#define ECFMECAF_TAM_RETORNADO 501  /* ECFIF_retornado */
#define ECFMECAF_MAX_ARGUMENTO 400  /* the longest argument of a command */

/* ---- Persistent block (ECFIF_nvmem) and options -------------------------------------------------------------- */

#define ECFMECAF_TAM_BLOCO 1051
#define ECFMECAF_TAM_SLOT 50        /* a line slot: flag byte (1 = present), text, zero */

#pragma pack(push, 1)
typedef struct MCF_BLOCO {
  uint8_t indice_cnf;                          /* index of the non-fiscal document opened last */
  uint8_t publicidade[8][ECFMECAF_TAM_SLOT];   /* promotional lines */
  uint8_t descritivas[5][ECFMECAF_TAM_SLOT];   /* descriptive lines of the next item */
  uint8_t mensagens[8][ECFMECAF_TAM_SLOT];     /* payment message lines (version 0.8) */
} MCF_BLOCO;
#pragma pack(pop)

extern MCF_BLOCO MCFLOCAL_d;

extern int32_t ECFMECAF_tammin_descr;          /* "MINDESCR=": description length for the multi-line item form */
extern uint8_t ECFMECAFLOCAL_modelo_rfd;       /* "MODELORFD=": maker and model the informations name */
extern int32_t ECFMECAFLOCAL_regitem_1linha;   /* "REGITEM_1LINHA": the one-line item form */
extern uint8_t ECFMECAF_coment_antes;          /* bit 0: descriptive lines before the description */
extern int32_t ECFMECAF_numero_colunas;        /* printed columns, 0 until the version was read */

/* 1 while ECFIF_repete must repeat the Z reduction. */
extern int32_t ECFMCFAX_o_que_repetir;

/* One numbered command (two digits) with its argument (null: none; or bytes and their length): 0 with the answer's
   data in ECFIF_retornado; 32 for an argument over 400 bytes; 36, 37, 39, 40 for link failures; 1070 for a
   query refused or an answer not understood; the printer's error mapped (1000 + its number when unknown); 1048
   after the X reading the printer demanded was run by the driver. */
int ECFMECAF_exec(int comando);
int ECFMECAF_exec_argum(int comando, const char *argumento);
int ECFMECAF_exec_argum_(int comando, const char *argumento);
int ECFMECAF_exec_tam_argum(int comando, const char *argumento, int tamanho);
int ECFMECAF_exec_tam_argum_(int comando, const char *argumento, int tamanho);

/* The port's rings emptied and every byte still arriving dropped. */
void ECFMCFAUX_limpa_buffers_da_serial(void);
/* Waits (the application's hook running): seconds or milliseconds; the AUX forms log the wait. */
void ECFMCFAUX_retardo(int segundos);
void ECFMCFAUX_ms_retardo(int milissegundos);
void ECFMCFAX_retardo(int segundos);
void ECFMCFAX_ms_retardo(int milissegundos);

/* ---- Fields, files, lines ------------------------------------------------------------------------------------- */

/* Number field of width w (right-aligned with '0', a longer value keeps its first w characters, blanks become '0');
   text field (folded, left-aligned with blanks, cut); a field appended to the text in the buffer (flag 1 number,
   0 text without folding). Each zero-terminated. */
void ECFMCFAUX_ajusta_numero(char *saida, const char *valor, int largura);
void ECFMCFAUX_ajusta_texto(char *saida, const char *texto, int largura);
void ECFMCFAUX_adiciona_arg(char *buffer, const char *texto, int largura, int numero);
/* The text's length without its leading '0' and blank characters. */
int ECFMCFAUX_numero_digitos(const char *texto);
/* A file written whole (mode 0777; -1 when it cannot be opened), read (up to tamanho bytes, a zero at tamanho;
   an empty text when it cannot be read); the day's first COO of "MCFCOOIN.TXT". */
int ECFMCFAUX_grava_em_arquivo(const char *arquivo, const char *bytes, int tamanho);
void ECFMCFAUX_le_de_arquivo(const char *arquivo, char *buffer, int tamanho);
void ECFMCFAUX_le_coo_inicial(char *buffer);
/* The byte of the two hexadecimal characters of ECFIF_retornado at posicao. */
int ECFMCFAUX_le_hexa2(int posicao);
/* Line slots: one line stored (area, capacity, line, text), count slots cleared. */
void ECFMCFAX_guarda_linha(uint8_t *linhas, int capacidade, int linha, const char *texto);
void ECFMCFAX_limpa_linhas(uint8_t *linhas, int n);

/* ---- Status, parameters, state --------------------------------------------------------------------------------- */

int ECFMECAF_le_status(void);                       /* the five status bytes into ECFIF_retornado */
int ECFMECAF_le_status_bit(int byte, int bit);      /* that bit as last read */
int ECFMECAF_le_parametro(int numero);              /* the parameter's text into ECFIF_retornado */
int ECFMECAF_le_estado_do_ecf(uint8_t *estado);     /* the printer's state code */

/* ---- Sale receipt, documents ---------------------------------------------------------------------------------- */

int ECFMECAF_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                           const char *preco, const char *tributo, int flag);
int ECFMECAF_desconta(const char *texto, const char *valor);
int ECFMECAF_desc_subtot(const char *texto, const char *valor);
int ECFMECAF_canc_item(int item);
int ECFMECAF_imprime_total(void);
int ECFMECAF_pagamento(int forma, const char *valor, const char *mensagem1, const char *mensagem2);
int ECFMECAF_troco(int forma);
int ECFMECAF_fecha_cupom(void);
int ECFMECAF_registra_em_cnf(int indice, const char *valor, const char *linha1, const char *linha2);

/* ---- Informations ---------------------------------------------------------------------------------------------- */

int ECFMECAF_eh_versao_1_00(void);
int ECFMECAF_eh_versao_0_8(void);
/* Tax position 0..18 as an 11-byte record: type, position code, zero, rate "dd.dd", zero. */
int ECFMECAF_le_tributacao(int posicao, uint8_t *registro);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
