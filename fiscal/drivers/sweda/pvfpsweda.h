/* libpvfpsweda: the fiscal-printer driver over the Sweda command library (every ECFIF_* entry of pvecfif.h it
   supports), its command queue and executor, its persistent block and its own ECFSW_*, ECFSWAUX_*, SWDCONLOCAL_*
   and SWLOCAL_* entries and variables. */
#ifndef PVFPSWEDA_H
#define PVFPSWEDA_H

#include <stddef.h>
#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- The command queue ----------------------------------------------------------------------------------------
   One step of up to three numbered commands, each with its fields as a text of '|'-ended fields in a block of
   SWDCONLOCAL_TAM_ARGUMENTOS bytes. */

#define SWDCONLOCAL_MAX_COMANDOS 3
#define SWDCONLOCAL_TAM_ARGUMENTOS 340

#pragma pack(push, 1)
typedef struct SWDCONLOCAL_COMANDO {
    uint8_t estado;      /* 0 not yet run, 1 ran in this step */
    int32_t numero;      /* queue command number */
    char *argumentos;    /* SWDCONLOCAL_TAM_ARGUMENTOS bytes, null until the port is first set up */
} SWDCONLOCAL_COMANDO;

typedef struct SWDCONLOCAL_FILA {
    uint32_t quantidade; /* commands closed in this step */
    SWDCONLOCAL_COMANDO comandos[SWDCONLOCAL_MAX_COMANDOS];
} SWDCONLOCAL_FILA;

/* ---- The persistent block (1,269 bytes, saved by the application through ECFIF_nvmem) ---------------------- */

typedef struct SWLOCAL_LINHA {           /* a closing-message line */
    uint8_t usada;
    char texto[41];
} SWLOCAL_LINHA;

typedef struct SWLOCAL_LINHA_DESCRITIVA { /* an item-description line */
    uint8_t usada;
    char texto[57];
} SWLOCAL_LINHA_DESCRITIVA;

#define SWLOCAL_TAM_PENDENTES 618

typedef struct SWLOCAL_BLOCO {
    SWLOCAL_LINHA mensagem[8];
    SWLOCAL_LINHA_DESCRITIVA descritivas[3];
    char cpf_cnpj[21];
    char nome[31];
    char endereco[81];
    char pendentes[SWLOCAL_TAM_PENDENTES]; /* lines waiting for a report or voucher */
    BIN8 soma_pagamentos;                  /* payments of the open receipt, cents */
} SWLOCAL_BLOCO;
#pragma pack(pop)

extern SWDCONLOCAL_FILA SWDCONLOCAL_cf;
extern SWLOCAL_BLOCO SWLOCAL_d;

/* ---- Exported state ------------------------------------------------------------------------------------------ */

extern int32_t ECFSW_ultima_falha;        /* driver result of the last failed mapping (177: unmapped) */
extern int32_t SWLOCAL_st1, SWLOCAL_st2, SWLOCAL_st3; /* the printer's status at the last failed mapping */
extern int32_t ECFSW_versao_real;         /* firmware as read: first pair x 256 + third pair, in BCD */
extern int32_t ECFSW_flags;               /* FLAGS=, FLAGS2=: 0x10 inverts the drawer, 0x2000 the day's first COO
                                             from "SWECOOIN.TXT" */
extern int32_t ECFSW_maxperda_descr;      /* MAXPERDA= */
extern int32_t ECFSW_tammin_descr;        /* MINDESCR=, 29 */
extern int32_t Ltam_descr_minimo;         /* first-line length of the item description being composed */
extern uint8_t ECFSW_coment_antes;        /* bit 0: description lines before the item's description */
extern uint8_t SWLOCAL_forca_multiplicacao; /* MULTIPLIC= */
extern int32_t ECFSWAUX_tipo_codbar, ECFSWAUX_alt_codbar, ECFSWAUX_lar_codbar;
extern int32_t ECFSWAUX_proibe_codbar;
extern int32_t ECFSWAUX_acerta_relogio;   /* the reduction brings the printer's clock to the terminal's */
extern int32_t ECFSWAUX_incrementa_crz;   /* a reduction accepted and put off */
extern int32_t ECFSWAUX_o_que_repetir;    /* the closing ECFIF_repete runs again: 1 fim_cnf, 2 fim_venda,
                                             3 fim_relat, 4 fim_cnf_vinc, 5 reducao_z, 6 reducao_z_com_relat */
extern int32_t SWLOCAL_tipo_relger;       /* default management report, 1 */
extern uint8_t ECFSW_chq_ano_com_4;

/* ---- Queue and executor (results: 0 or a driver result) ------------------------------------------------------ */

int SWDCONLOCAL_inicia_passo(void);
int SWDCONLOCAL_inicia_comando(int numero);
/* With a field: appended to the command being prepared. Without: the command closed and, with executa, the step
   run. A previous result other than 0 is returned as it is. */
int SWDCONLOCAL_prepara_e_executa_comando(const char *campo, int anterior, int executa);
int SWDCONLOCAL_trata_retorno(int retorno);
int SWDCONLOCAL_configura_porta(void);
int ECFSW_exec_argum(int comando, const char *argumentos);  /* 15 */

/* ---- Status, counters and conversions ---------------------------------------------------------------------- */

int SWDCONLOCAL_le_status(char *palavra);                   /* 13 bytes */
int SWDCONLOCAL_le_COO(char *inicial, char *atual);         /* 7 bytes each, either may be null */
int ECFSWAUX_le_numero_de_itens(int *numero);
int SWDCONLOCAL_conv_ASCII_Hexa(int caracter);
int SWDLOCAL_conv2_bcd2(const char *texto, int posicao);
int SWDCONLOCAL_conv_Num4Dig_HEX(const char *texto);
void SWDCONLOCAL_troca_brancos_por_zeros(char *texto, int n);
int SWDCONLOCAL_formata_aberturadia(int executa);
int SWDCONLOCAL_formata_cmdrelatorio(int relatorio, int executa);
int SWDCONLOCAL_eh_versao(int versao);
int SWDCONLOCAL_ajusta_path(char *texto, int tamanho);
int SWDCONLOCAL_trata_modelo(char *letra, int modelo);
/* A payment-form name of the printer as the application sees it, blank-padded to n characters. */
void SWDCONLOCAL_trata_nome_pagto(char *saida, const char *nome, int n);
int ECFSW_linha_em_ordem(void);

/* ---- Readings captured by the library -------------------------------------------------------------------- */

/* A capture into a file of the library's folder: type 0 (no period), 1 and 2 (fiscal memory by reductions, 4-digit
   limits), 3 and 4 (by dates), 5 (tape memory by COO), 6 (by dates; 6-digit limits). 0, 2, 41 or the mapped
   failure. */
int SWDCONLOCAL_executa_leituras(int tipo, const char *inicio, const char *fim, const char *arquivo);
/* The captured file delivered line by line: each character to caracter, then "Linhas:%9ld\n" to progresso. 0 at
   the end, -1 when a callback stops it, 2 without both callbacks, 41 for a missing file or a line over 120
   characters. */
int SWDCONLOCAL_trata_arquivo_leitura(const char *arquivo, ECFIF_PFUNC_CARACTER caracter,
                                      ECFIF_PFUNC_PROGRESSO progresso);
/* The fiscal memory of the period (reductions when tamanho is 8, else dates) captured into "GER_LEIT.TXT". */
int SWDCONLOCAL_mf_em_disco_por_periodo(const char *periodo, int modo, int tamanho);
/* The tape memory of the 12-character period (by dates 1, by COO 0) captured into the file. */
int SWDCONLOCAL_mfd_em_arq_por_periodo(const char *arquivo, const char *periodo, int por_datas);
/* The printed reading of the fiscal memory: by dates (1, limits of 6 digits) or reductions (0, 4 digits), complete
   (1) or simplified (0). */
int SWDCONLOCAL_leitura_memoria_fiscal(int por_datas, const char *inicio, const char *fim, int completa);
/* ---- Document station ------------------------------------------------------------------------------------ */

/* A cheque of the eight texts; flag "1..." prints the year with four digits. 0 once the configuration is read (a
   failure is logged as treated), else the configuration's failure. */
int ECFSW_imprime_cheque(const char *texto1, const char *texto2, const char *data, const char *banco,
                         const char *valor, const char *texto6, const char *texto7, const char *texto8,
                         const char *flag);
int ECFSW_chq_imprime(const char *texto1, const char *texto2, const char *data, const char *banco,
                      const char *valor, const char *texto6, const char *texto7, const char *texto8);
/* While the station handles the cheque of command 93 or 195, at most segundos: 0, 37 or a mapped failure. */
int ECFSW_espera_avulso2(int comando, int segundos);

/* The fiscal memory of an 8-character period of reductions delivered to the callbacks. */
int ECFSW_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *periodo);
int ECFSW_linha_ajustada(int n);

/* ---- Auxiliary functions ----------------------------------------------------------------------------------- */

void ECFSWAUX_guarda_linha(SWLOCAL_LINHA *linhas, int n, int indice, const char *texto);
void ECFSWAUX_limpa_linhas(SWLOCAL_LINHA *linhas, int n);
void ECFSWAUX_guarda_linha_descritivo(SWLOCAL_LINHA_DESCRITIVA *linhas, int n, int indice, const char *texto);
void ECFSWAUX_limpa_linhas_descritivo(SWLOCAL_LINHA_DESCRITIVA *linhas, int n);
void ECFSWAUX_copia_string(char *destino, const char *origem, int tamanho);
char *ECFSWAUX_copia_string_descritivo(char *destino, const char *origem, int tamanho);
void ECFSWAUX_retardo(int segundos);
void ECFSWAUX_ms_retardo(long milissegundos);
int ECFSW_le_coo_inicial(char *coo);                        /* 7 bytes */
int ECFSWAUX_grava_coo_inicial(int incremento);
void ECFSWAUX_garante_coo_inicial(void);
int ECFSWAUX_le_de_arquivo_coo_inicial(char *coo);          /* 7 bytes */
int ECFSWAUX_pode_abrir(void);

/* ---- Sale receipt -------------------------------------------------------------------------------------------- */

int ECFSW_inicia_venda(const char *cpf_cnpj, const char *nome, const char *endereco);
/* Quantity in thousandths, unit price and total in cents, all decimal texts. */
int ECFSW_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *preco,
                        const char *total, const char *tributo, int encurta);
int ECFSW_registra_item2(const char *codigo, const char *descricao, const char *quantidade, const char *preco,
                         const char *total, const char *tributo, int encurta, const char *unidade);
/* One item as given: the quantity in units (inteira) or thousandths, the price with decimais decimals. */
int ECFSW_vende_item(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                     int inteira, const char *preco, const char *desconto, int percentual, int decimais);
int ECFSW_vende_item2(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                      int inteira, const char *preco, const char *desconto, int percentual, int decimais,
                      const char *unidade);
int ECFSW_acres_item(int item, const char *valor);
int ECFSW_desc_item(int item, const char *valor);
int ECFSW_desconta(const char *valor);
int ECFSW_acres_subtot(const char *valor);
int ECFSW_desc_subtot(const char *valor);
int ECFSW_canc_item(int item);
/* Payment form from 1 (0 is the first too), amount in cents. */
int ECFSW_pagto_cupom(int forma, const char *valor, int parcelas, const char *texto);
int ECFSW_pagamento(int forma, const char *valor, const char *texto);
int ECFSW_le_arquivo_CFG(const char *arquivo);
int ECFSW_programa_forma_pagamento(const char *nome);

/* ---- Documents and readings ---------------------------------------------------------------------------------- */

int ECFSW_inicia_cnf(unsigned int numero);
int ECFSW_inicia_comprovante(const char *cpf_cnpj, const char *nome, const char *endereco);
int ECFSW_registra_em_cnf(int totalizador, const char *valor);
int ECFSW_fim_cnf_pub(void);
int ECFSW_leitura_x(int relatorio);
int ECFSW_reducao_z(int com_relatorio);

/* ---- Information ----------------------------------------------------------------------------------------------- */

int ECFSW_le_estado_do_ecf(uint8_t *estado);
int ECFSW_le_aliquota(int indice, char *texto);             /* 10 bytes */
int ECFSW_versao_a_partir_de(int versao);
int ECFSW_eh_versao_1_15(void);
int ECFSW_eh_versao_0_3(void);
int ECFSW_eh_versao_0_2(void);
int ECFSW_versao_1_0(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

/* The layouts the application and the non-volatile state library exchange by position. */
#if defined(__cplusplus)
#define PVFPSWEDA_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFPSWEDA_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVFPSWEDA_STATIC_ASSERT
PVFPSWEDA_STATIC_ASSERT(sizeof(SWDCONLOCAL_COMANDO) == 5 + sizeof(void *), "queue entry");
PVFPSWEDA_STATIC_ASSERT(sizeof(SWDCONLOCAL_FILA) == (sizeof(void *) == 4 ? 31 : 43), "queue");
PVFPSWEDA_STATIC_ASSERT(offsetof(SWDCONLOCAL_FILA, comandos) == 4, "queue entries");
PVFPSWEDA_STATIC_ASSERT(offsetof(SWLOCAL_BLOCO, descritivas) == 336, "description lines");
PVFPSWEDA_STATIC_ASSERT(offsetof(SWLOCAL_BLOCO, cpf_cnpj) == 510, "customer document");
PVFPSWEDA_STATIC_ASSERT(offsetof(SWLOCAL_BLOCO, nome) == 531, "customer name");
PVFPSWEDA_STATIC_ASSERT(offsetof(SWLOCAL_BLOCO, endereco) == 562, "customer address");
PVFPSWEDA_STATIC_ASSERT(offsetof(SWLOCAL_BLOCO, pendentes) == 643, "pending lines");
PVFPSWEDA_STATIC_ASSERT(offsetof(SWLOCAL_BLOCO, soma_pagamentos) == 1261, "payment sum");
PVFPSWEDA_STATIC_ASSERT(sizeof(SWLOCAL_BLOCO) == 1269, "block");
#undef PVFPSWEDA_STATIC_ASSERT
#endif

#endif
