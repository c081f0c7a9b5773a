/* What the two NCR fiscal-printer drivers (libpvfpncrprot over the protocol library, libpvfpncr over the linked
   library) export alike: the head of their persistent block, their ECFNCR_* and ECFNCRAUX_* variables and the
   entries of the same signature. Each driver's own header adds the rest. */
#ifndef PVFPNCR_COMUM_H
#define PVFPNCR_COMUM_H

#include <stddef.h>
#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- The head of the persistent block (1,519 bytes, the same in both drivers) ------------------------------ */

#pragma pack(push, 1)
typedef struct NCRLOCAL_LINHA {      /* a closing or item-description line */
    uint8_t usada;                   /* 1: filled */
    char texto[57];                  /* at most ECFNCR_colunas_ecf characters */
} NCRLOCAL_LINHA;

typedef struct NCRLOCAL_PAGAMENTO {  /* a payment remembered for a linked document */
    uint32_t forma;                  /* payment form index */
    char coo[7];                     /* the receipt's COO */
    char valor[12];                  /* the amount as the application passed it */
} NCRLOCAL_PAGAMENTO;

#define NCRLOCAL_MAX_PAGAMENTOS 30

typedef struct NCRLOCAL_COMUM {
    NCRLOCAL_LINHA publicit[8];      /* closing lines */
    NCRLOCAL_LINHA descritivas[4];   /* item-description lines */
    uint8_t qtd_pagamentos;          /* 0 to NCRLOCAL_MAX_PAGAMENTOS, oldest first */
    NCRLOCAL_PAGAMENTO pagamentos[NCRLOCAL_MAX_PAGAMENTOS];
    char consumidor_doc[21];
    char consumidor_nome[31];
    char consumidor_endereco[80];
} NCRLOCAL_COMUM;
#pragma pack(pop)

/* ---- Variables ------------------------------------------------------------------------------------------------ */

extern int32_t ECFNCR_ultima_falha;     /* interface result of the last status mapping (177: no row matched) */
extern int32_t ECFNCR_modelo_ecf;       /* 1 "7167", 2 "7197", 3 "SIM-67", 4 "SIM-97"; 0 until ECFIF_versao */
extern int32_t ECFNCR_colunas_ecf;      /* 56 once the model is known, 0 before */
extern int32_t ECFNCR_tipo_relger;      /* default management-report type, 1 */
extern char ECFNCR_unidade_do_item[4];  /* default unit of items, "UN" */
extern int32_t ECFNCR_indice_fpag_vinc; /* 1: first payment form remembered for linked documents (libpvfpncr) */
extern int32_t ECFNCRAUX_o_que_repetir; /* the operation every command runs again: 1 fim_cnf, 2 fim_cnf_vinc,
                                           3 fim_relat, 4 fim_venda, 5 inicia_cnf, 6 inicio_venda; 0 none */
extern int32_t ECFNCRAUX_retardo_fechacupom;  /* ms after a receipt or non-fiscal document is closed, 3000 */
extern int32_t ECFNCRAUX_retardo_fecharelat;  /* ms after a linked document or report is closed, 3000 */
extern int32_t ECFNCRAUX_retardo_guilhotina;  /* ms after a paper cut, 2000 */
extern int32_t ECFNCRAUX_logica_gaveta;       /* 1: the drawer sensor inverted */
extern int32_t ECFNCRAUX_modo_vb;             /* not 0: information code 70 from the last two reductions */
extern int32_t ECFNCRAUX_acerta_relogio;      /* 1: the Z reduction corrects the printer's clock */
extern int32_t ECFNCRAUX_incrementa_crz;      /* 1 while a deferred reduction is pending */
extern char ECFNCRAUX_idaplica[85];           /* application identification printed at the next closing */

int32_t *ECFNCR_aponta_ultima_falha(void);
int32_t *ECFNCR_aponta_colunas_ecf(void);
int32_t *ECFNCR_aponta_tipo_relger(void);
char *ECFNCR_aponta_unidade_do_item(void);

/* ---- Entries ------------------------------------------------------------------------------------------------- */

/* One NCR command: its number and its argument text (fields each ended by a backslash, at most 4093 characters;
   null for none), inside the application's envelope. 0, the printer's status mapped, or a transport code. */
int ECFNCR_exec_argum_(int comando, const char *argumentos);
/* code, description, quantity in thousandths, unit, unit price in cents, a 7-character text, amount in cents. */
int ECFNCR_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *texto7, const char *valor);
int ECFNCR_acres_subtot(const char *valor);
/* A linked document for remembered payment n (0 to 20), m copies. */
int ECFNCR_cnfcd_abertura(int n, int m);
int ECFNCR_cnfcd_reimpressao(void);
int ECFNCR_cnfcd_segunda_via(void);
int ECFNCR_leitura_x_pela_serial(void);   /* 15 */

/* The information back end: the code's text into the buffer; a non-zero mode reads the printer anew. */
int ECFNCRAUX_le_info(char *texto, int codigo, int modo);

/* Line slots of the persistent block: index 0 with an empty text clears all n. */
void ECFNCRAUX_guarda_linha(char *linhas, int n, int indice, const char *texto);
void ECFNCRAUX_limpa_linhas(char *linhas, int n);
/* Command 233 with the text's first two parts of up to 42 characters. */
void ECFNCRAUX_id_aplicacao(const char *texto);
/* Waits that keep the application's waiting hook running. */
void ECFNCRAUX_retardo(int segundos);
void ECFNCRAUX_ms_retardo(long milissegundos);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
#define PVFPNCR_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFPNCR_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVFPNCR_STATIC_ASSERT
PVFPNCR_STATIC_ASSERT(sizeof(NCRLOCAL_LINHA) == 58, "line slot");
PVFPNCR_STATIC_ASSERT(sizeof(NCRLOCAL_PAGAMENTO) == 23, "remembered payment");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_PAGAMENTO, coo) == 4, "payment COO");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_PAGAMENTO, valor) == 11, "payment amount");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_COMUM, descritivas) == 464, "item-description lines");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_COMUM, qtd_pagamentos) == 696, "payment count");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_COMUM, pagamentos) == 697, "payments");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_COMUM, consumidor_doc) == 1387, "consumer field 1");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_COMUM, consumidor_nome) == 1408, "consumer field 2");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_COMUM, consumidor_endereco) == 1439, "consumer field 3");
PVFPNCR_STATIC_ASSERT(sizeof(NCRLOCAL_COMUM) == 1519, "block head");
#undef PVFPNCR_STATIC_ASSERT
#endif

#endif
