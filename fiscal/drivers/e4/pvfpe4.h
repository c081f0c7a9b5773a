/* The fiscal-printer drivers over the E4 vendor library of Itautec printers (libpvfpe4v3, libpvfpe4v2 and its
   older build libpvfpe4v2old, libpvfpe4v1: every ECFIF_* entry of pvecfif.h each supports) and their own ECFITA_*
   entries, ECFITAAUX_* routines and option variables, ITALOCAL_* builders and the persistent block ITALOCAL_d.
   The older generations' blocks differ: whoever includes this for libpvfpe4v2 or libpvfpe4v2old defines
   PVFPE4_GERACAO 2, for libpvfpe4v1 1 (the libraries' targets pass it on), which gives its block. */
#ifndef PVFPE4_H
#define PVFPE4_H

#include <stddef.h>
#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Persistent block (a stored format: every offset binds) ------------------------------------------------ */

#ifndef PVFPE4_GERACAO
#define PVFPE4_GERACAO 3
#endif
#if PVFPE4_GERACAO == 1
#define ITALOCAL_TAM_SLOT 45          /* byte 0: 1 in use; the text up to the printer's columns and its 0 */
#elif PVFPE4_GERACAO == 2
#define ITALOCAL_TAM_SLOT 50          /* byte 0: 1 in use; up to 48 characters; byte 49 always 0 */
#define ITALOCAL_TAM_PENDENTE 480     /* plain lines of at most 48 characters, each ended by a line feed */
#else
#define ITALOCAL_TAM_SLOT 58          /* byte 0: 1 in use; up to 56 characters; byte 57 always 0 */
#define ITALOCAL_TAM_PENDENTE 252     /* lines of a control byte (4, 5 expanded), at most 56 characters and a line
                                         feed unless the line is full */
#endif
#define ITALOCAL_MAX_PAGAMENTOS 30

#pragma pack(push, 1)
/* A payment kept for the linked vouchers. */
typedef struct ITALOCAL_PAGAMENTO {
  uint32_t indice;      /* E4 payment index */
#if PVFPE4_GERACAO == 1
  char coo[7];          /* COO of the receipt, 6 characters and a 0 */
  char valor[13];       /* amount text as the application gave it, 12 characters and a 0 */
#else
  char coo[6];          /* COO of the receipt, 6 digits */
  uint8_t reservado;
  char valor[16];       /* amount text */
  char fim;             /* terminator */
#endif
} ITALOCAL_PAGAMENTO;

/* The first generation's block keeps neither the consumer, the pending text nor the pending payment. */
typedef struct ITALOCAL_BLOCO {
  uint8_t publicidade[8][ITALOCAL_TAM_SLOT];   /* closing-message slots (ECFIF_publicit) */
  uint8_t descritivas[3][ITALOCAL_TAM_SLOT];   /* item-description slots (ECFIF_descritivo) */
  uint8_t qtd_pagamentos;                      /* kept payments, 0..30 */
  ITALOCAL_PAGAMENTO pagamentos[ITALOCAL_MAX_PAGAMENTOS];   /* oldest first */
#if PVFPE4_GERACAO != 1
  char consumidor_documento[27];
  char consumidor_nome[31];
  char consumidor_endereco[81];
  char texto_pendente[ITALOCAL_TAM_PENDENTE];   /* report text waiting to be printed */
#endif
  int32_t argumento_inicia_cnf;   /* of the last ECFIF_inicia_cnf, for the replay */
  uint8_t reservado[PVFPE4_GERACAO == 1 ? 281 : 361];
  uint8_t cnf_aberto;          /* 1 while a non-fiscal document opened by ECFIF_inicia_cnf is open */
  uint8_t estado_dia;          /* 2 once the driver opened the fiscal day (or a document), 0 after a Z reduction */
#if PVFPE4_GERACAO != 1
  uint32_t indice_pendente;    /* the pending payment: E4 index, amount text and text */
  char valor_pendente[17];
  char texto_pagamento[83];
#endif
} ITALOCAL_BLOCO;
#pragma pack(pop)

extern ITALOCAL_BLOCO ITALOCAL_d;

/* ---- Option and state variables -------------------------------------------------------------------------- */

extern int32_t ECFITAAUX_porta_configurada;    /* 1 once the port is set up (never cleared) */
/* Not in libpvfpe4v2old, which neither adjusts the clock nor cuts the paper. */
extern int32_t ECFITAAUX_acerta_relogio;       /* ACERTA_RELOGIO: the Z reduction adjusts the printer clock */
extern int32_t ECFITAAUX_desativa_corte;       /* DESATIVA_CORTE_AUTOMATICO: the driver cuts the paper */
extern int32_t ECFITAAUX_logica_gaveta;        /* GAVETA_FECHADA: the drawer sensor reads inverted */
extern uint8_t ECFITAAUX_forca_multiplicacao;  /* MULTIPLIC=: 0 ask the printer; 1..3 a forced mode */
#if PVFPE4_GERACAO == 2
extern int32_t ECFITAAUX_modo_papel;           /* PAPEL=: non-zero, paper near its end counts as paper out */
#else
extern uint8_t ECFITAAUX_modo_papel;           /* PAPEL=: non-zero, paper near its end counts as paper out */
#endif
extern int32_t ECFITAAUX_regitem_1linha;       /* REGITEM_1LINHA: items print on one line */
extern int32_t ECFITAAUX_relat_indice_padrao;  /* RELAT_INDICE_PADRAO=: default management-report index */
extern uint32_t ECFITAAUX_o_que_repetir;       /* replay code of the last interrupted operation */
extern int32_t ECFITAAUX_incrementa_crz;       /* 1 while a Z reduction is deferred */
extern int32_t ECFITA_ultima_falha;            /* last mapped failure (177: the E4 result had no entry) */
extern uint32_t ECFITA_modelo_ecf;             /* model found by ECFIF_versao, 0 when none matched */
extern char ECFITA_unidade_do_item[3];         /* default unit of an item, "UN" */
extern uint32_t ECFITA_indice_fpag_vinc;       /* lowest E4 payment index kept for linked vouchers */
/* libpvfpe4v1's own. */
extern int32_t ECFITAAUX_cliche;               /* CLICHE_COM: closings with the header picture (E4FimCP 7, 1) */
extern int32_t ECFITAAUX_mindescr;             /* MINDESCR: item descriptions of 12 characters */
extern int32_t ECFITAAUX_registra;             /* REGESPEC_COM: items with their unit (E4IteCFEsp) */
extern uint32_t ECFITA_colunas_ecf;            /* printer columns, 0 until the version is read */

/* ---- Core routines ------------------------------------------------------------------------------------------ */

/* Opens and sets up the E4 port once per process; the address of ECFITAAUX_porta_configurada. */
int32_t *ECFITAAUX_configura_porta(void);
/* The driver code of an E4 result (its low 16 bits, signed), kept in ECFITA_ultima_falha. */
int ECFITAAUX_trata_retorno_aux(int resultado, const char *funcao);
void ECFITAAUX_retardo(int segundos);
void ECFITAAUX_ms_retardo(int milissegundos);
/* A text slot of a block of n slots: 0 stored (index 0 with an empty text empties them all); index when it is
   beyond the block (the second generation answers nothing callers use). */
int ECFITAAUX_guarda_linha(void *slots, int n, int indice, const char *texto);
void ECFITAAUX_limpa_linhas(void *slots, int n);
/* The COO-of-day file "IT3COOIN.TXT" (libpvfpe4v3 only): the current COO advanced by n written (0, 82 or the COO
   read's failure); created with n = 1 when missing; read back into at least 7 bytes (0, or 83 with an empty
   text). */
int ECFITAAUX_grava_coo_inicial(int n);
void ECFITAAUX_garante_coo_inicial(void);
int ECFITAAUX_le_de_arquivo_coo_inicial(char *texto);

/* libpvfpe4v1: drains the library's command queue (E4Fila, at most 30 passes). */
void ECFITAAUX_verifica_fila(void);

/* ---- Entries and builders of the driver ------------------------------------------------------------------- */

/* Sale: an item (code, description, quantity in thousandths, unit, unit price in cents, tax), with and without
   the check of the printer's item counter after a doubtful result. */
int ECFITA_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *tributo);
int ITALOCAL_registra_item(const char *codigo, const char *descricao, const char *quantidade,
                           const char *unidade, const char *preco, const char *tributo);
#if PVFPE4_GERACAO == 1
/* kind 0 discount of the last item, 1 subtotal discount, 2 subtotal surcharge; a null text takes the default. */
int ITALOCAL_acrescimo_desconto(int tipo, const char *valor, const char *texto);
#else
/* kind 0 item discount, 1 subtotal discount, 2 item surcharge, 3 subtotal surcharge; a null text takes the
   default. */
int ITALOCAL_acrescimo_desconto(int tipo, int item, const char *valor, const char *texto);
#endif
/* libpvfpe4v1's steps under the interface's entries. */
int ECFITA_desc_item(const char *valor);
int ECFITA_desc_subtot(const char *valor);
int ECFITA_acres_subtot(const char *valor);
int ECFITA_canc_item(unsigned int item);
int ECFITA_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2);
int ECFITA_registra_em_cnf(unsigned int totalizador, const char *valor);
int ECFITA_fecha_cnf_vinc(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                          const char *l6, const char *l7, const char *l8);
/* The printer state of the interface (ECFIF_le_estado_do_ecf of the other drivers). */
int ECFITA_le_estado_do_ecf(uint8_t *estado);
int ECFITA_mf_le_por_data_pela_serial(const char *faixa);
int ECFITA_mf_le_por_reducoes_pela_serial(const char *faixa);
int ITALOCAL_pagamento(unsigned int indice, const char *valor, const char *texto1, const char *texto2);
int ITALOCAL_exec_pagto(void);
void ITALOCAL_armazena_fpagto_valor(int indice, const char *valor);
/* Closes the open document with up to eight closing lines (null for none). */
int ECFITA_fecha_cupom(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                       const char *l6, const char *l7, const char *l8);
/* One closing line laid out in 56 characters (57 for a filled spaced-out line): the count written. */
int ITALOCAL_monta_uma_linha(char *saida, const char *texto);

/* Readings. */
int ECFITA_leitura_x_pela_serial(void);

/* Information getters: each fills its buffer with the normalised text of one E4 register. */
int ECFITA_info_contador_canc(char *texto);     /* 6 */
int ECFITA_info_contador_coo(char *texto);      /* 6 */
int ECFITA_info_contador_cro(char *texto);      /* 6 */
int ECFITA_info_contador_crz(char *texto);      /* 6 */
int ECFITA_info_contador_inicoo(char *texto);   /* 6 */
int ECFITA_info_fiscalizacao(char *texto);      /* 4 */
int ECFITA_info_gt_final(char *texto);          /* 18 */
int ECFITA_info_gt_inicial(char *texto);        /* 18 */
int ECFITA_info_nfabr(char *texto);             /* 20 */
int ECFITA_info_subtotal(char *texto);          /* 18 */
int ECFITA_info_total_acresc(char *texto);      /* 18 */
int ECFITA_info_total_canc(char *texto);        /* 18 */
int ECFITA_info_total_desc(char *texto);        /* 18 */
int ECFITA_info_total_japago(char *texto);      /* 18 */
int ECFITA_info_total_trib_f(char *texto);      /* 18 */
int ECFITA_info_total_trib_i(char *texto);      /* 18 */
int ECFITA_info_total_trib_n(char *texto);      /* 18 */

/* Fiscal memory into a file by date (DDMMYY twice) or by reductions (4 digits twice); kind 0 simplified, 1
   complete. */
int ITALOCAL_mf_em_disco_por_data(const char *arquivo, const char *faixa, int tipo);
int ITALOCAL_mf_em_disco_por_reducao(const char *arquivo, const char *faixa, int tipo);

/* Non-fiscal documents and linked vouchers. */
int ITALOCAL_registra_em_cnf(unsigned int totalizador, const char *tipo, const char *nome, const char *valor);
int ECFITA_cnfcd_reimpressao(void);
int ECFITA_cnfcd_segunda_via(void);
int ITALOCAL_dispara_impressao_linhas(void);

/* Cheque: payee, city, date DDMMYY, bank, amount in cents, two texts (null for none); the eighth is not used. */
int ITALOCAL_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                            const char *valor, const char *texto1, const char *texto2, const char *nao_usado);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
#define PVFPE4_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFPE4_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#if defined(PVFPE4_STATIC_ASSERT) && PVFPE4_GERACAO == 1
PVFPE4_STATIC_ASSERT(sizeof(ITALOCAL_PAGAMENTO) == 24, "kept payment");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_PAGAMENTO, coo) == 4, "kept payment: COO");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_PAGAMENTO, valor) == 11, "kept payment: amount");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, descritivas) == 360, "block: description slots");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, qtd_pagamentos) == 495, "block: payment count");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, pagamentos) == 496, "block: kept payments");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, argumento_inicia_cnf) == 1216, "block: non-fiscal argument");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, cnf_aberto) == 1501, "block: non-fiscal flag");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, estado_dia) == 1502, "block: day state");
PVFPE4_STATIC_ASSERT(sizeof(ITALOCAL_BLOCO) == 1503, "block size");
#elif defined(PVFPE4_STATIC_ASSERT)
PVFPE4_STATIC_ASSERT(sizeof(ITALOCAL_PAGAMENTO) == 28, "kept payment");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_PAGAMENTO, coo) == 4, "kept payment: COO");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_PAGAMENTO, valor) == 11, "kept payment: amount");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_PAGAMENTO, fim) == 27, "kept payment: terminator");
#if PVFPE4_GERACAO == 2
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, descritivas) == 400, "block: description slots");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, qtd_pagamentos) == 550, "block: payment count");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, pagamentos) == 551, "block: kept payments");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, consumidor_documento) == 1391, "block: consumer document");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, consumidor_nome) == 1418, "block: consumer name");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, consumidor_endereco) == 1449, "block: consumer address");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, texto_pendente) == 1530, "block: pending text");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, argumento_inicia_cnf) == 2010, "block: non-fiscal argument");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, cnf_aberto) == 2375, "block: non-fiscal flag");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, estado_dia) == 2376, "block: day state");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, indice_pendente) == 2377, "block: pending payment");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, valor_pendente) == 2381, "block: pending amount");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, texto_pagamento) == 2398, "block: pending text of the payment");
PVFPE4_STATIC_ASSERT(sizeof(ITALOCAL_BLOCO) == 2481, "block size");
#else
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, descritivas) == 464, "block: description slots");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, qtd_pagamentos) == 638, "block: payment count");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, pagamentos) == 639, "block: kept payments");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, consumidor_documento) == 1479, "block: consumer document");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, consumidor_nome) == 1506, "block: consumer name");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, consumidor_endereco) == 1537, "block: consumer address");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, texto_pendente) == 1618, "block: pending text");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, argumento_inicia_cnf) == 1870, "block: non-fiscal argument");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, cnf_aberto) == 2235, "block: non-fiscal flag");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, estado_dia) == 2236, "block: day state");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, indice_pendente) == 2237, "block: pending payment");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, valor_pendente) == 2241, "block: pending amount");
PVFPE4_STATIC_ASSERT(offsetof(ITALOCAL_BLOCO, texto_pagamento) == 2258, "block: pending text of the payment");
PVFPE4_STATIC_ASSERT(sizeof(ITALOCAL_BLOCO) == 2341, "block size");
#endif
#undef PVFPE4_STATIC_ASSERT
#endif

#endif
