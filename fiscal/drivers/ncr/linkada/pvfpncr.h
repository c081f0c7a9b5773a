/* The NCR fiscal-printer driver over NCR's linked library (libncr.so): its persistent block and the entries beyond
   the common interface (pvecfif.h) and what both NCR drivers export alike (pvfpncr_comum.h). */
#ifndef PVFPNCR_H
#define PVFPNCR_H

#include <stddef.h>
#include <stdint.h>

#include "pvecfif.h"
#include "pvfpncr_comum.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* The persistent block (2,154 bytes) that ECFIF_nvmem publishes. */
#pragma pack(push, 1)
typedef struct NCRLOCAL_BLOCO {
    NCRLOCAL_COMUM comum;
    char linhas[224];          /* free text lines waiting for command 204 (at most 223 characters) */
    uint8_t arg_cnf[4];        /* argument of the last ECFIF_inicia_cnf, little-endian */
    uint8_t itens_cnf;         /* items registered in the open non-fiscal document */
    uint8_t reservado[404];
    uint8_t cnf_aberto;        /* 1 after ECFIF_inicia_cnf succeeded, 0 after any closing */
    uint8_t movimento;         /* 2 after the day's opening, an X reading or a document started */
} NCRLOCAL_BLOCO;
#pragma pack(pop)

extern NCRLOCAL_BLOCO NCRLOCAL_d;

/* Command 207 with the consumer's document, name and address. */
int ECFNCRAUX_dados_consumidor(const char *documento, const char *nome, const char *endereco);
/* The closing sequence with the eight trailer lines (null for a slot not in use). */
int ECFNCR_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                       const char *l5, const char *l6, const char *l7);

/* ---- The builders the documents run: each sends its command and answers its result, or 2 for a missing or
   out-of-range argument. Amounts, prices and quantities are digit texts in their smallest unit. ---------------- */

#define NCRLOCAL_TAM_LINHA 57              /* a trailer line: 56 characters and the terminator */
#define NCRLOCAL_TAM_DADOS_CONSUMIDOR 134  /* the consumer argument: four fields and the terminator */

/* Command 30: code, description (with the item-description lines, which it clears), quantity in thousandths,
   unit, unit price, a 7-character text, amount (null: an empty field). 2 before the model is known. */
int NCRLOCAL_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                           const char *preco, const char *texto7, const char *valor);
/* tipo 0 discount, 1 surcharge: of the item (31, 33; the argument led by an empty field) when marca is not null,
   else of the subtotal (38, 40). */
int NCRLOCAL_acrescimo_desconto(int tipo, const char *marca, const char *valor);
/* tipo 0 discount (31), 1 surcharge (33) of the item at posicao (4 digits). */
int NCRLOCAL_acresc_desc_pos(int tipo, int posicao, const char *valor);
/* Command 42 for payment form indice (0 to 20) with its two texts (84 characters each, in one field); its refusal
   37 counts as done, and a form from ECFNCR_indice_fpag_vinc on is remembered for linked documents. */
int NCRLOCAL_pagamento(unsigned int indice, const char *valor, const char *texto1, const char *texto2);
/* Remembers the payment (form below 20, amount not empty) with the COO that command 220 "02\" answers; the
   oldest is dropped when 30 are kept. 0, or command 220's failure. */
int NCRLOCAL_armazena_fpagto_valor(unsigned int indice, const char *valor);
/* Command 201: register indice (0 to 20) and the amount. */
int NCRLOCAL_registra_em_cnf(unsigned int indice, const char *valor);
/* Command 210: a linked document for remembered payment n (0 to 20), m copies. */
int NCRLOCAL_cnfcd_abertura(int n, int m);
/* The consumer argument of command 207 into saida (NCRLOCAL_TAM_DADOS_CONSUMIDOR bytes): document (20
   characters), name (30), the address's first 40 and next 39 characters; null texts give empty fields. 0, or 1
   without saida. */
int NCRLOCAL_dados_consumidor(char *saida, const char *documento, const char *nome, const char *endereco);
/* Command 204 with the gathered text lines, emptied when printed; 0 while a printing of them is under way. */
int NCRLOCAL_dispara_impressao_linhas(void);
/* Command 213: the text (56 characters) and the last digit of copias. */
int NCRLOCAL_imprime_autenticacao(const char *texto, int copias);
/* Command 232: the amount, a0 (40 characters), a1 (20, right-aligned), a2 (6), a5 (70, only when given), the
   bank's layout line from its fifth character on, and 5. */
int NCRLOCAL_imprime_cheque(const char *valor, const char *a0, const char *a1, const char *a2, const char *a5,
                            const char *layout);
/* Command 161 for tax rate indice (0 to 19; the printer counts them from 1). */
int NCRLOCAL_le_aliquota(int indice);
/* A trailer line into saida (NCRLOCAL_TAM_LINHA bytes): 56 characters, spread out with blanks after a leading
   "!". Answers the line's length. */
int NCRLOCAL_monta_uma_linha(char *saida, const char *texto);
/* Not offered by this printer: 15. */
int NCRLOCAL_mf_em_disco_por_data(void);
int NCRLOCAL_mf_em_disco_por_reducao(void);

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
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, linhas) == 1519, "text lines");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, arg_cnf) == 1743, "non-fiscal argument");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, itens_cnf) == 1747, "non-fiscal items");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, cnf_aberto) == 2152, "non-fiscal mark");
PVFPNCR_STATIC_ASSERT(offsetof(NCRLOCAL_BLOCO, movimento) == 2153, "movement mark");
PVFPNCR_STATIC_ASSERT(sizeof(NCRLOCAL_BLOCO) == 2154, "persistent block");
#undef PVFPNCR_STATIC_ASSERT
#endif

#endif
