/* The IBM 4610 fiscal-printer driver over IBM's serial library (libfiscal232.so.9) and memory library
   (libibm1.so.1): its persistent block and the entries and variables beyond the common interface (pvecfif.h). */
#ifndef PVFPIBM_H
#define PVFPIBM_H

#include <stddef.h>
#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- The persistent block (1,284 bytes) that ECFIF_nvmem publishes ------------------------------------------- */

#pragma pack(push, 1)
typedef struct IBMLOCAL_LINHA {      /* a promotional or additional-description line */
    uint8_t usada;                   /* 1: in use */
    char texto[49];                  /* at most ECFIBM2_colunas_ecf characters and a NUL */
} IBMLOCAL_LINHA;

typedef struct IBMLOCAL_PAGAMENTO {  /* a payment kept for a linked non-fiscal document */
    uint8_t sequencia[4];            /* the payment counter after that payment, little-endian */
    char valor[14];                  /* the amount as text, at most 13 characters, NUL */
} IBMLOCAL_PAGAMENTO;

#define IBMLOCAL_MAX_PAGAMENTOS 30

typedef struct IBMLOCAL_BLOCO {
    IBMLOCAL_LINHA publicit[8];      /* promotional lines printed at the next closing */
    IBMLOCAL_LINHA descritivas[4];   /* additional description lines of the next item */
    uint8_t qtd_pagamentos;          /* stored payments, 0..30, oldest first */
    uint8_t contador_pagamentos;     /* payments made since the document was opened */
    IBMLOCAL_PAGAMENTO pagamentos[IBMLOCAL_MAX_PAGAMENTOS];
    char consumidor1[21];            /* empty: not given */
    char consumidor2[31];
    char consumidor3[80];
    uint8_t arg_cnf[4];              /* argument of the last ECFIF_inicia_cnf, little-endian */
    uint8_t seq_vinculado[4];        /* payment sequence of the last linked document, little-endian */
    uint8_t cnf_aberto;              /* 1 while a non-fiscal document opened by the driver is not ended */
    uint8_t dia;                     /* 2 once the day (or a document) was opened; 0 after a Z reduction */
} IBMLOCAL_BLOCO;
#pragma pack(pop)

extern IBMLOCAL_BLOCO IBMLOCAL_d;

/* ---- Variables ------------------------------------------------------------------------------------------------ */

extern char ECFIBM2_retornado[304];        /* raw bytes of the last answer (ECFIF_buffer_protocolo points here) */
extern int32_t ECFIBM2_ultima_falha;       /* driver code of the last exchange; 177 when no row matched */
extern int32_t ECFIBM2_modelo_ecf;         /* 1 "4610-KJ4", 2 "4610-SJ6", 0 not yet known */
extern int32_t ECFIBM2_colunas_ecf;        /* 48 once the version was read, 0 before */
extern int32_t ECFIBM2_tipo_relger;        /* default management-report type, 1 */
extern char ECFIBM2_unidade_do_item[4];    /* default unit of items, "UN" */
extern int32_t IBMLOCAL_indice_fpag_vinc;  /* 2: first payment method kept when its record cannot be read */
extern int32_t ECFIBMAUX_o_que_repetir;    /* the step ECFIF_repete replays: 1 fim_cnf, 2 fim_cnf_vinc,
                                              3 fim_relat, 4 fim_venda, 5 inicia_cnf, 6 inicio_venda,
                                              7 reducao_z; 0 the last command */
extern int32_t ECFIBMAUX_acerta_relogio;   /* "ACERTA_RELOGIO" */
extern int32_t ECFIBMAUX_logica_gaveta;    /* "GAVETA_FECHADA" */
extern uint8_t ECFIBMAUX_forca_multiplicacao;  /* "MULTIPLIC=": 1 truncates, 2 and 3 round */
extern int32_t ECFIBMAUX_eh_conexao_usb;   /* "PORTA_USB": port 0, no speed set */
extern int32_t ECFIBMAUX_veloc_forcada;    /* "VELOC=": baud rate; 115200 from the first opening when 0 */
extern int32_t ECFIBMAUX_incrementa_crz;   /* 1 while a deferred reduction is pending */

int32_t *ECFIBM2_aponta_ultima_falha(void);
int32_t *ECFIBM2_aponta_colunas_ecf(void);
int32_t *ECFIBM2_aponta_tipo_relger(void);
char *ECFIBM2_aponta_unidade_do_item(void);

/* ---- The exchange --------------------------------------------------------------------------------------------- */

/* One command (0..255), its modifier (0..255) and 0..133 argument bytes (null for none; NUL bytes allowed),
   inside the application's envelope; kept for ECFIF_repete. 0, or the library's result mapped. */
int ECFIBM2_exec_argum_(int comando, int modificador, const void *argumentos, int tamanho);
int ECFIBM2_exec_(int comando, int modificador);
/* Up to three attempts, without a wait between them. */
int ECFIBMAUX_executa_retentando_(int comando, int modificador);
int ECFIBMAUX_executa_retentando_argum_(int comando, int modificador, const void *argumentos, int tamanho);

/* ---- Small routines ------------------------------------------------------------------------------------------- */

void ECFIBMAUX_retardo(int segundos);
void ECFIBMAUX_ms_retardo(long milissegundos);
/* Reverses n bytes in place (a big-endian answer field into the machine's order). */
void ECFIBMAUX_inverte_bytes(void *buffer, int n);
/* "0".."9", "A".."F" for 0..15; 0 for any other value. */
char ECFIBMAUX_converte_hexa_ascii(int valor);
/* Two hexadecimal characters per source byte, high nibble first, and a NUL; 2 x n. */
int ECFIBMAUX_converte_buf_hexa_ascii(char *destino, const void *origem, int n);

/* ---- Documents ---------------------------------------------------------------------------------------------- */

/* Opens a receipt with the three consumer fields (null for absent ones). */
int ECFIBM2_inicia_cf(const char *doc, const char *nome, const char *endereco);
/* code, description, quantity in thousandths, unit, unit price, tax. */
int ECFIBM2_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                          const char *preco, const char *aliquota);
int ECFIBM2_cnfcd_reimpressao(void);
/* 1 unless the printer shows a non-fiscal document open (0), also when the status cannot be read. */
int ECFIBMAUX_esta_emitindo_cf(void);
/* The number of items of the open receipt. */
int ECFIBMAUX_le_numero_de_itens(int *itens);
/* Line n (0..n_linhas-1) of a set of IBMLOCAL_LINHA slots; n = 0 with an empty text clears them all. */
void ECFIBMAUX_guarda_linha(void *linhas, int n_linhas, int n, const char *texto);
void ECFIBMAUX_limpa_linhas(void *linhas, int n_linhas);
/* Up to n characters of the source through ECFIF_ajusta_carac, and a NUL; an absent source gives "". */
void ECFIBMAUX_copia_e_ajusta_descricao(char *destino, const char *origem, int n);
int IBMLOCAL_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                           const char *preco, const char *aliquota);
int IBMLOCAL_registra_em_cnf(unsigned int totalizador, const char *valor);
int IBMLOCAL_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2);
/* Keeps a payment for a linked document (the oldest dropped while 30 are kept); an empty amount is not kept. */
void IBMLOCAL_armazena_fpagto_valor(int sequencia, const char *valor);
/* The three consumer fields, blank-padded to 20, 30 and 79 characters (129); 2 without a buffer. */
int IBMLOCAL_formata_dados_consumidor(char *buffer, const char *f1, const char *f2, const char *f3);
/* Replaces each blank among the first n characters of the text. */
void IBMLOCAL_troca_brancos(char *texto, int n, char caracter);
/* A report line (234) or a line the next document command prints (3 / 1): attribute and 48 characters; a text
   starting with "!" is expanded. */
int IBMLOCAL_monta_e_imprime_uma_linha(const char *texto);
int IBMLOCAL_monta_e_carrega_uma_linha(const char *texto);

/* ---- Readings ---------------------------------------------------------------------------------------------- */

int ECFIBM2_leitura_x_pela_serial(void);   /* 15 */
int IBMLOCAL_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                                  const char *faixa, int completa);   /* 15 */
int IBMLOCAL_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                                     const char *faixa, int completa);   /* 15 */

/* ---- Memory files and their working folders -------------------------------------------------------------- */

#define IBMAUX_TAM_CAMINHO 1024   /* the output of ECFIBMAUX_varre_diretorio, NUL included */

int ECFIBMAUX_arquivo_existe(const char *caminho);        /* 1 or 0 */
int ECFIBMAUX_cria_subdiretorio(const char *caminho);     /* 0, or 82 */
int ECFIBMAUX_remove_subdiretorio(const char *caminho);   /* its file deleted and the folder removed: 0, or 83 */
/* Appends "/" to a non-empty path that does not end in one (the buffer must hold it). */
void ECFIBMAUX_ajusta_path_recebido(char *caminho);
void ECFIBMAUX_pega_diretorio_corrente(char *buffer, int tamanho);   /* empty when it cannot be had */
/* The full path of the (last) file of the folder, empty when none, at most IBMAUX_TAM_CAMINHO bytes; 0. */
int ECFIBMAUX_varre_diretorio(char *saida, const char *diretorio);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
#define PVFPIBM_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVFPIBM_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVFPIBM_STATIC_ASSERT
PVFPIBM_STATIC_ASSERT(sizeof(IBMLOCAL_LINHA) == 50, "line slot");
PVFPIBM_STATIC_ASSERT(sizeof(IBMLOCAL_PAGAMENTO) == 18, "stored payment");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, descritivas) == 400, "description lines");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, qtd_pagamentos) == 600, "stored payments");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, contador_pagamentos) == 601, "payment counter");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, pagamentos) == 602, "payments");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, consumidor1) == 1142, "consumer field 1");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, consumidor2) == 1163, "consumer field 2");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, consumidor3) == 1194, "consumer field 3");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, arg_cnf) == 1274, "non-fiscal argument");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, seq_vinculado) == 1278, "linked sequence");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, cnf_aberto) == 1282, "non-fiscal mark");
PVFPIBM_STATIC_ASSERT(offsetof(IBMLOCAL_BLOCO, dia) == 1283, "day state");
PVFPIBM_STATIC_ASSERT(sizeof(IBMLOCAL_BLOCO) == 1284, "persistent block");
#undef PVFPIBM_STATIC_ASSERT
#endif

#endif
