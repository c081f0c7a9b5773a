/* libpvfpdataregis: the fiscal-printer driver for Dataregis printers (ECF-IF 300-EP, 375-EP, 950-EP, DT-4000)
   spoken to in their own serial protocol: the ECFIF_* entries of pvecfif.h it supports and its own ECFDREG_*,
   ECFDREGAUX_* and DREGLOCAL_* entries and variables. */
#ifndef PVFPDATAREGIS_H
#define PVFPDATAREGIS_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

#define ECFDREG_TAM_RETORNADO 301   /* ECFIF_retornado */
#define ECFDREG_MAX_ARGUMENTO 255   /* the longest argument a frame's length byte can tell */

/* ---- Persistent block (ECFIF_nvmem) ------------------------------------------------------------------------ */

#define ECFDREG_TAM_BLOCO 966
#define ECFDREG_TAM_SLOT 42         /* a line slot: flag byte (1 = present), text, zero */
#define ECFDREG_MAX_PAGAMENTOS 20

#pragma pack(push, 1)
typedef struct DREG_PAGAMENTO {
  char forma[2];              /* payment form number minus 1, two digits */
  char valor[14];             /* amount in cents, right-aligned with zeros */
  uint8_t autenticacoes;      /* authentications still to print for it */
} DREG_PAGAMENTO;

typedef struct DREG_BLOCO {
  uint8_t publicidade[6][ECFDREG_TAM_SLOT];  /* promotional lines */
  uint8_t mensagens[6][ECFDREG_TAM_SLOT];    /* payment message lines */
  uint8_t descritivas[2][ECFDREG_TAM_SLOT];  /* descriptive lines of the next item */
  uint8_t proximo_pagamento;                 /* payment the next linked document refers to */
  int32_t numero_vinculado;                  /* number of the linked document being printed */
  char desconto[15];                         /* pending subtotal discount, 14 digits; "" for none */
  uint8_t enviados;                          /* payments already sent */
  uint8_t registrados;                       /* payments recorded */
  DREG_PAGAMENTO pagamentos[ECFDREG_MAX_PAGAMENTOS];
  char total[15];                            /* total of the recorded payments, 14 digits */
  uint8_t estado;                            /* document state: 0 none, 1 sale opened, 2 sale with items, 3 linked
                                                document, 4 non-fiscal opened, 5 non-fiscal with items, 6 report */
} DREG_BLOCO;
#pragma pack(pop)

extern DREG_BLOCO DREGLOCAL_d;

/* ---- Options (ECFIF_tratou_argumento, keys after "ECFDREG_") ------------------------------------------------ */

extern int32_t ECFDREG_tipo_relger;          /* "INDICEREL=": report index sent with report lines, 0 */
extern int32_t ECFDREG_tipo_unidade;         /* "UNIDADE=": unit code of items (126 sends "00"), 126 */
extern int32_t ECFDREG_poslinha_adicional;   /* "CHQLINHA=": line of the text on a cheque's back, 20 */
extern int32_t ECFDREG_flags_numeracao;      /* "NUMERA=": kept for the application, 0 */
extern int32_t ECFDREGAUX_versaofw;          /* "VERSAOFW_03": 1 selects the older command set */
extern int32_t ECFDREG_modelo_ecf;           /* 1 300-EP, 2 375-EP, 3 950-EP, 4 DT-4000; 0 until read */
extern int32_t ECFDREG_colunas_ecf;          /* printed columns (40) once the version was read, else 0 */

/* ---- Link ---------------------------------------------------------------------------------------------------- */

extern int32_t ECFDREG_ultima_falha;       /* code of the last status mapping; 177 when no row matched */
extern uint8_t DREGLOCAL_chamou_em_disco;  /* 1 while the fiscal-memory dump to callbacks runs */

/* One command letter ('A'..'Z', 'a'..'z') with its argument (null: none), within the application's envelope:
   0 (the answer's data in ECFIF_buffer_protocolo, and in ECFIF_retornado when at most ECFIF_maxtam_resposta
   bytes); 15 for another letter; 32 for an argument over 255 bytes; 44 without buffers; 36, 37, 40, 41, 45, 46
   for link failures; the status code after an exception answer (1177 for a status that maps to none). The
   argument of command 'i' beginning with 'S' writes the answer's lines to "ARQ_MF.TXT". */
int ECFDREG_exec(int comando);
int ECFDREG_exec_argum(int comando, const char *argumento);
int ECFDREG_exec_argum_(int comando, const char *argumento);
/* The byte whose high nibble is the low nibble of answer character posicao and whose low nibble that of the
   next one. */
int ECFDREG_le_bcd2(int posicao);

/* Bit n (n mod 8 of byte n / 8) of a byte array. */
void DREGLOCAL_seta_bit(uint8_t *bits, int n);
void DREGLOCAL_reseta_bit(uint8_t *bits, int n);
int DREGLOCAL_testa_bit(const uint8_t *bits, int n);

/* ---- Sale receipt -------------------------------------------------------------------------------------------- */

/* Items (texts: code, description, tax code, quantity in thousandths, unit price in cents; a discount): command
   'A'; the 3-decimal form command 'a' with flag 'A' (non-zero) or 'T'; the cancelling of an item command 'b'. The
   n forms take a first int that has no effect. */
int ECFDREG_registra_item(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                          const char *preco);
int ECFDREG_registra_item_desc(const char *codigo, const char *descricao, const char *tributo,
                               const char *quantidade, const char *preco, const char *desconto);
int ECFDREG_registra_item_3casas(const char *codigo, const char *descricao, const char *tributo,
                                 const char *quantidade, const char *preco, const char *desconto, int flag);
int ECFDREG_canc_item(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                      const char *preco);
int ECFDREG_n_registra_item(int n, const char *codigo, const char *descricao, const char *tributo,
                            const char *quantidade, const char *preco);
int ECFDREG_n_registra_item_desc(int n, const char *codigo, const char *descricao, const char *tributo,
                                 const char *quantidade, const char *preco, const char *desconto);
int ECFDREG_n_registra_item_3casas(int n, const char *codigo, const char *descricao, const char *tributo,
                                   const char *quantidade, const char *preco, const char *desconto, int flag);
int ECFDREG_n_canc_item(int n, const char *codigo, const char *descricao, const char *tributo,
                        const char *quantidade, const char *preco);
/* The item builder: command letter 'A', 'a' or 'b'; 2 before the version was read or without a tax code, or for
   a code of 75 characters or more. */
int DREGLOCAL_registra_item(int n, int comando, const char *codigo, const char *descricao, const char *tributo,
                            const char *quantidade, const char *preco, const char *desconto, int flag);
/* The subtotal discount in cents, added to the pending one (sent with the first payment). */
int ECFDREG_desc_subtotal(const char *valor);
/* A payment (form 1..20, value in cents, two message lines) recorded for the closing. */
int ECFDREG_pagamento(int forma, const char *valor, const char *mensagem1, const char *mensagem2);
/* The closing messages (command 'S'). */
int ECFDREG_mensagem_publicitaria(void);
/* Line slots: the store of one line (area, capacity, line, text) and the clearing of n slots. */
void ECFDREGAUX_guarda_linha(uint8_t *linhas, int capacidade, int linha, const char *texto);
void ECFDREGAUX_limpa_linhas(uint8_t *linhas, int n);
/* One message line appended ('N' empty, 'E' for a text beginning with '!', 'S'): 1 when the buffer already holds
   maximo characters. */
int DREGLOCAL_monta_mensagem(char *mensagem, const char *texto, int maximo);
/* At most n characters of origem, then the fill character up to n, then a zero. */
void DREGLOCAL_completa_campo(char *destino, const char *origem, int preenche, int n);
/* Blanks among the first n characters turned into caracter. */
void DREGLOCAL_troca_brancos(char *texto, int n, int caracter);

/* ---- Documents and waits ------------------------------------------------------------------------------------- */

/* A non-fiscal item: index 1..10, text, value in cents. */
int ECFDREG_registra_em_cnf(int indice, const char *texto, const char *valor);
/* Waits until the system clock passed now + segundos, the application's hook running. */
void ECFDREGAUX_retardo(int segundos);

/* ---- Information reads --------------------------------------------------------------------------------------- */

/* The firmware generation of the configuration read: 03, or 05 (version byte 5 or 6). */
int ECFDREG_eh_versao_03(void);
int ECFDREG_eh_versao_05(void);
/* The printer's state code (ECFIF_ESTADO_*) from its status and the open document. */
int ECFDREG_le_estado_do_ecf(uint8_t *estado);
/* Fixed-length records of the read commands: 0, 2 without a destination, 19 beyond the answer, or the read's
   failure. */
int ECFDREG_info_atuais(char *destino);                       /* 'd', 36 */
int ECFDREG_info_v03_atuais(char *destino);                   /* 'd', 80 */
int ECFDREG_info_loja(char *destino);                         /* 'l', 254 */
int ECFDREG_info_v03_loja(char *destino);                     /* 'P' "S", 210 */
int ECFDREG_info_finalizadoras(char *destino, int indice);    /* 'L', 29 */
int ECFDREG_info_v03_finalizadoras(char *destino, int indice);/* 'f', 30 */
int ECFDREG_info_comprovantes(char *destino, int indice);     /* 'W', 30 */
int ECFDREG_info_totalizadores(char *destino);                /* 'V', 160 */
int ECFDREG_info_contadores(char *destino);                   /* 'o', 53 */
int ECFDREG_info_v03_contadores(char *destino);               /* 'g' "SN", 228 */
int ECFDREG_info_vinculados(char *destino, int indice);       /* 'q', 24 */
int ECFDREG_info_relgerencial(char *destino, int indice);     /* 'X', 44 */

/* ---- Fiscal-memory dump ------------------------------------------------------------------------------------- */

/* One line of the dump to the application's callbacks (the characters, then "Linhas:%9ld"); an empty line ends
   it. 0, or 1 when a callback asked to stop or the line is missing. */
int DREGLOCAL_exec_funcoes(const char *linha);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
