/* libpvfpbematechser: the fiscal-printer driver for the Bematech printers over their own serial protocol (the ESC
   frames, or the FS frames of the extended protocol), with no vendor library: every ECFIF_* entry of pvecfif.h it
   supports, the cheque entries, and its own ECFBMTC_*, ECFBMTCAUX_* and BMTCLOCAL_* entries and variables. */
#ifndef PVFPBEMATECHSER_H
#define PVFPBEMATECHSER_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Sizes ------------------------------------------------------------------------------------------------ */

#define BMTCLOCAL_TAM_BLOCO 2559    /* the persistent block behind ECFIF_nvmem */
#define ECFBMTC_TAM_RETORNADO 301   /* ECFIF_retornado */
#define ECFBMTC_TAM_MODELO 24       /* the configuration answer of ECFIF_versao */
#define ECFBMTC_TAM_VINCULAVEL 39   /* a payment kept for a linked receipt */
#define ECFBMTC_TAM_FORMAS 850      /* the payment-form table: 50 names of 16 characters and a zero */

/* Answer profile bits of a command (BMTCLOCAL_prepara_comando, ECFBMTC_executa). */
#define ECFBMTC_PERFIL_COPIA 0x01          /* the answer is copied into ECFIF_retornado */
#define ECFBMTC_PERFIL_STATUS_NO_FIM 0x02  /* the printer sends its data before ST1 and ST2 */
#define ECFBMTC_PERFIL_CRU 0x04            /* the arguments go out unfiltered */
#define ECFBMTC_PERFIL_CAPTURA 0x08        /* a dump ended by ETX */
#define ECFBMTC_PERFIL_ARQ_MF 0x10         /* captured into "ARQ_MF.TXT" */
#define ECFBMTC_PERFIL_ARQ_LX 0x20         /* captured into "ARQ_LX.TXT" */

/* ---- The persistent block --------------------------------------------------------------------------------- */

#pragma pack(push, 1)
/* A text line kept for the next item or the receipt's closing: a used flag and up to 49 characters. */
typedef struct BMTCLOCAL_LINHA {
    uint8_t usada;
    char texto[49];
} BMTCLOCAL_LINHA;

/* A payment of a receipt, kept for a linked receipt. */
typedef struct BMTCLOCAL_PAGAMENTO {
    char coo[7];       /* the receipt's counter, 6 digits */
    char valor[15];    /* 14 digits in cents */
    char forma[17];    /* the payment form's name, 16 characters */
} BMTCLOCAL_PAGAMENTO;

typedef struct BMTCLOCAL_BLOCO {
    BMTCLOCAL_LINHA fechamento[8];      /* the text printed when the receipt closes (ECFIF_publicit) */
    BMTCLOCAL_LINHA item[4];            /* extra description lines of the next item (ECFIF_descritivo) */
    uint8_t qtd_pagamentos;             /* 0 to 30 */
    BMTCLOCAL_PAGAMENTO pagamentos[30];
    char consumidor1[30];               /* ECFIF_identifica_consumidor kinds 1, 2, 3 */
    char consumidor2[31];
    char consumidor3[81];
    char linhas[620];                   /* report and document lines waiting to be printed */
    int32_t operacao;                   /* the open non-fiscal operation's number */
    uint64_t valor_operacao;            /* its amount in cents */
    int32_t forma_operacao;             /* the payment form of a simulated operation */
    uint64_t pago;                      /* amount paid in the open document, in cents */
    uint8_t documento;                  /* BMTCLOCAL_DOC_* */
    uint8_t dia;                        /* BMTCLOCAL_DIA_* */
} BMTCLOCAL_BLOCO;
#pragma pack(pop)

/* The document the driver has open. */
#define BMTCLOCAL_DOC_NENHUM 0
#define BMTCLOCAL_DOC_CUPOM 1        /* a fiscal receipt */
#define BMTCLOCAL_DOC_VINCULADO 2    /* a linked receipt, or report text printed */
#define BMTCLOCAL_DOC_CNF 3          /* a non-fiscal receipt */
#define BMTCLOCAL_DOC_RELATORIO 4    /* a management report */
#define BMTCLOCAL_DOC_ENCONTRADO 5   /* an open document found by the state reader */
/* The day. */
#define BMTCLOCAL_DIA_ABERTO 6
#define BMTCLOCAL_DIA_REDUZIDO 5

extern BMTCLOCAL_BLOCO BMTCLOCAL_d;

/* ---- Variables --------------------------------------------------------------------------------------------- */

extern int32_t ECFBMTC_modelo_ecf;                  /* model code 1 to 14, 0 until identified */
extern int32_t ECFBMTC_num_col_ecf;                 /* printer columns (48 or 40), 0 until identified */
extern int32_t BMTCLOCAL_flg_vers;                  /* bit 0: an MFD printer */
extern int32_t ECFBMTC_flags;                       /* option bits of "ECFBMTC_FLAGS=" */
extern int32_t ECFBMTC_tipo_relger;                 /* management report of ECFIF_abre_relatorio, 1 */
extern uint8_t ECFBMTC_tempo_pulso_gaveta;          /* drawer pulse, 20 */
extern char ECFBMTC_unidade_do_item[3];             /* an item's unit when its own is no letter-and-digit text */
extern int32_t ECFBMTC_num_tetativas_autenticacao;  /* authentication attempts, 4 */
extern char *ECFBMTC_formas_pagto;                  /* the printer's payment forms (ECFBMTC_TAM_FORMAS bytes) */
extern uint8_t ECFBMTC_carregou_fpag;               /* 1 while that table matches the printer */
extern int32_t ECFBMTC_ultima_falha;                /* failure code of the last refused command */

extern int32_t ECFBMTCAUX_status_execucao;          /* extended status of the last answer (extended protocol) */
extern int32_t ECFBMTCAUX_modo_protocolo;           /* bit 0: the extended protocol */
extern int32_t ECFBMTCAUX_o_que_repetir;            /* what ECFIF_repete runs again (0: the last command) */
extern char ECFBMTCAUX_idaplica[85];                /* the application identification */
extern int32_t ECFBMTCAUX_configurada_idaplica;     /* 1 once the printer took it */
/* Start-up options. */
extern int32_t ECFBMTCAUX_logica_gaveta;
extern int32_t ECFBMTCAUX_forca_multiplicacao;
extern int32_t ECFBMTCAUX_codigo_cbranco;
extern int32_t ECFBMTCAUX_acerta_relogio;
extern int32_t ECFBMTCAUX_modo_acerta_relogio;
extern int32_t ECFBMTCAUX_desativa_corte;
extern int32_t ECFBMTCAUX_regitem_nlinha;
extern int32_t ECFBMTCAUX_tipo_codbar;
extern int32_t ECFBMTCAUX_margem_codbar;
extern int32_t ECFBMTCAUX_altura_codbar;
extern int32_t ECFBMTCAUX_barra_codbar;
extern int32_t ECFBMTCAUX_fonte_codbar;
extern int32_t ECFBMTCAUX_pos_txt_codbar;
extern int32_t ECFBMTCAUX_forca_maximo_de_itens;

extern uint8_t BMTCLOCAL_chamou_em_disco;           /* 1 while a dump goes to the download callbacks */

/* ---- Link: port, frames, answers --------------------------------------------------------------------------- */

void BMTCLOCAL_configura_porta(void);
/* The frame of a command into quadro (argument count + 9 bytes): its length. */
int BMTCLOCAL_monta_quadro(uint8_t *quadro, int comando, const uint8_t *argumentos, int n);
/* Records and sends a command: 0, 15 (negative code), 44 (no buffers), 2 (arguments announced, none given), or the
   link's or the printer's failure. */
int BMTCLOCAL_prepara_comando(int comando, const uint8_t *argumentos, int n, int tam_dados, int perfil);
int BMTCLOCAL_envia_comando(void);
int BMTCLOCAL_envia_e_recebe(const uint8_t *quadro, int n);
int BMTCLOCAL_transmite_byte(uint8_t byte);
int BMTCLOCAL_recebe_resposta(void);
int BMTCLOCAL_copia_resposta(int n);
int BMTCLOCAL_grava_captura(const uint8_t *bytes, int n);
int BMTCLOCAL_aloca_buffers(int n_argumentos, int tam_quadro, int tam_resposta);
void BMTCLOCAL_libera_buffers(void);

/* ---- Commands ---------------------------------------------------------------------------------------------- */

int ECFBMTC_exec(int comando);
int ECFBMTC_exec_argum(int comando, const void *argumentos, int n);
int ECFBMTC_exec_argum_(int comando, const void *argumentos, int n);
int ECFBMTC_executa(int comando, const void *argumentos, int n, int tam_dados, int perfil);
int ECFBMTC_executa_(int comando, const void *argumentos, int n, int tam_dados, int perfil);
int ECFBMTC_le_parametro(int variavel);
int ECFBMTC_le_status(void);
void ECFBMTCAUX_retardo(int segundos);
void ECFBMTCAUX_ms_retardo(long milissegundos);
int ECFBMTCAUX_bcd_para_texto(char *destino, const uint8_t *bcd, int n);
void ECFBMTCAUX_bcd_para_asciiz(char *destino, const uint8_t *bcd, int n);
int ECFBMTC_le_bcd2(int posicao);

/* ---- State, model, configuration --------------------------------------------------------------------------- */

int BMTCLOCAL_verifica_ReducaoZ(void);
int ECFBMTC_eh_versao_1_00(void);
int ECFBMTC_eh_versao_1_01(void);
int ECFBMTC_eh_versao_1_02(void);
int BMTCLOCAL_eh_versao(int versao);
void BMTCLOCAL_seta_bit(uint8_t *bytes, int bit);
void BMTCLOCAL_reseta_bit(uint8_t *bytes, int bit);
int BMTCLOCAL_testa_bit(const uint8_t *bytes, int bit);
int BMTCLOCAL_converte_ASCII_HEXA(int caracter);

/* ---- Clock, COO-of-day file, payment forms, application identification ------------------------------------ */

int ECFBMTCAUX_grava_coo_inicial(int passos);
void ECFBMTCAUX_garante_coo_inicial(void);
int ECFBMTCAUX_le_de_arquivo_coo_inicial(char *destino);   /* at least 7 bytes */
int ECFBMTC_carrega_formas_pagto(void);
int ECFBMTC_programa_forma_pagamento(const char *nome);
int ECFBMTC_le_arquivo_CFG(const char *arquivo);           /* null: "BMTCFPAG.CFG" */
int ECFBMTCAUX_id_aplicacao(const char *texto);
int BMTCLOCAL_procura_chave(FILE *arquivo, const char *chave, long *deslocamento);
int BMTCLOCAL_le_chave_cfg(FILE *arquivo, long inicio, const char *chave, char *linha, int tamanho, long *proximo);

/* ---- Sale receipt ------------------------------------------------------------------------------------------ */

int ECFBMTC_cf_abertura_txt(const char *campo1, const char *campo2, const char *campo3);
/* Items: code, description, tax, quantity in thousandths, unit price in cents (and the discount, or the unit). */
int ECFBMTC_registra_item(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                          const char *preco);
int ECFBMTC_registra_item_desc(const char *codigo, const char *descricao, const char *tributo,
                               const char *quantidade, const char *preco, const char *desconto);
int ECFBMTC_registra_item_3casas(const char *codigo, const char *descricao, const char *tributo,
                                 const char *quantidade, const char *preco, const char *desconto);
int ECFBMTC_registra_item_und(const char *codigo, const char *descricao, const char *tributo,
                              const char *quantidade, const char *preco, const char *unidade);
int ECFBMTC_desc_item(int item, const char *valor);
int ECFBMTC_cancela_desconto(int item);
int ECFBMTC_cancela_acrescimo(int item);
int ECFBMTC_canc_item(unsigned int item);
int ECFBMTC_desc_subtot(const char *valor);
int ECFBMTC_desc_subtot_perc(const char *percentual);
int ECFBMTC_acres_subtot_perc(const char *percentual);
int ECFBMTC_pagamento(int forma, const char *valor, const char *texto1, const char *texto2);
void BMTCLOCAL_armazena_fpagto_valor(const char *forma, const char *valor);
int ECFBMTC_le_vinculavel(int n, char *registro);          /* ECFBMTC_TAM_VINCULAVEL bytes */
int ECFBMTC_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                        const char *l5, const char *l6, const char *l7);
int ECFBMTC_cancela_cupom(const char *campo1, const char *campo2, const char *campo3);
int BMTCLOCAL_formata_dados_cliente(char *destino, const char *campo1, const char *campo2, const char *campo3);
void BMTCLOCAL_troca_brancos_por_zeros(char *texto, int n);
void BMTCLOCAL_completa_campo(char *destino, int caracter, int n);

/* ---- Non-fiscal documents, reports, printing --------------------------------------------------------------- */

int ECFBMTC_abre_cnf(const char *campo1, const char *campo2, const char *campo3);
int ECFBMTC_registra_em_cnf(int operacao, const char *valor);
int ECFBMTC_registra_em_comprovante(int operacao, const char *valor);
int BMTCLOCAL_cancela_cnf(const char *campo1, const char *campo2, const char *campo3);
int ECFBMTC_cnfcd_abrir(const char *campo1, const char *campo2, const char *campo3);
int ECFBMTC_cnfcd_segunda_via(void);
int ECFBMTC_cnfcd_reimpressao(void);
int BMTCLOCAL_bufferiza_linha(int expandido, const char *texto);
int BMTCLOCAL_imprime_buffer(void);
int ECFBMTC_autenticacao(int n, const char *texto);

/* ---- Readings, information --------------------------------------------------------------------------------- */

void BMTCLOCAL_grava_coo_do_proximo_dia(void);
int ECFBMTC_le_estado_do_ecf(uint8_t *estado);

/* ---- Fiscal memory, tape memory, regulatory files ---------------------------------------------------------- */

int BMTCLOCAL_mf_em_disco_por_data(const char *faixa, int completa);
int BMTCLOCAL_mf_em_disco_por_reducao(const char *faixa, int completa);
int BMTCLOCAL_exec_funcoes(char *linha);

/* ---- Cheques ----------------------------------------------------------------------------------------------- */

void BMTCLOCAL_alinha_com_zeros(char *destino, const char *texto, int n);
int BMTCLOCAL_le_2digitos(const char *digitos);
void BMTCLOCAL_bcd_para_2digitos(char *destino, uint8_t valor);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

/* The block is saved and restored byte for byte. */
#if defined(__cplusplus)
#define PVFPBEMATECHSER_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFPBEMATECHSER_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVFPBEMATECHSER_STATIC_ASSERT
PVFPBEMATECHSER_STATIC_ASSERT(sizeof(BMTCLOCAL_LINHA) == 50, "line slot");
PVFPBEMATECHSER_STATIC_ASSERT(sizeof(BMTCLOCAL_PAGAMENTO) == ECFBMTC_TAM_VINCULAVEL, "payment record");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, item) == 400, "item lines");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, qtd_pagamentos) == 600, "payment count");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, pagamentos) == 601, "payments");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, consumidor1) == 1771, "customer 1");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, consumidor2) == 1801, "customer 2");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, consumidor3) == 1832, "customer 3");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, linhas) == 1913, "line buffer");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, operacao) == 2533, "operation");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, valor_operacao) == 2537, "operation amount");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, forma_operacao) == 2545, "operation form");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, pago) == 2549, "amount paid");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, documento) == 2557, "document state");
PVFPBEMATECHSER_STATIC_ASSERT(offsetof(BMTCLOCAL_BLOCO, dia) == 2558, "day state");
PVFPBEMATECHSER_STATIC_ASSERT(sizeof(BMTCLOCAL_BLOCO) == BMTCLOCAL_TAM_BLOCO, "block size");
#undef PVFPBEMATECHSER_STATIC_ASSERT
#endif

#endif
