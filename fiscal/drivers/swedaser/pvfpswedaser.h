/* libpvfpswedaser: the fiscal-printer driver for the Sweda printers that speak their own "ESC ." text protocol over
   a serial port (every ECFIF_* entry of pvecfif.h it supports), and its own ECFSW_*, ECFSWAUX_* and SWLOCAL_*
   entries and variables. The ECFCHQ_* entries are not this driver's: the base library's stand. */
#ifndef PVFPSWEDASER_H
#define PVFPSWEDASER_H

#include <stdint.h>

#include "pvecfif.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Sizes ------------------------------------------------------------------------------------------------ */

#define ECFSW_TAM_BLOCO 971          /* SWLOCAL_d, the persistent block behind ECFIF_nvmem */
#define ECFSW_TAM_RETORNADO 301      /* ECFIF_retornado: 300 answer characters and a NUL */
#define ECFSW_MAX_ARGUMENTOS 640     /* argument characters of one command frame */
#define ECFSW_COMANDO_MAIS (-1)      /* the "++" command: the next block of a memory dump */

/* Firmware families in ECFIF_versao_firmware and byte 0 of ECFIF_cfg. */
#define ECFSW_FAMILIA_0_2 0x0020
#define ECFSW_FAMILIA_0_3 0x0030
#define ECFSW_FAMILIA_1_0 0x0100
#define ECFSW_FAMILIA_1_A 0x010A
#define ECFSW_FAMILIA_1_10 0x0110
#define ECFSW_FAMILIA_1_14 0x0114
#define ECFSW_FAMILIA_1_15 0x0115

/* Bits of ECFSW_flags (option "ECFSW_FLAGS2=" or "ECFSW_FLAGS2|="). */
#define ECFSW_FLAG_GAVETA_21 0x1        /* the drawer always opens with command 21 */
#define ECFSW_FLAG_GAVETA_42 0x2        /* ... with command 42 */
#define ECFSW_FLAG_SENSOR_22 0x4        /* the drawer sensor is read with command 22 */
#define ECFSW_FLAG_SENSOR_43 0x8        /* ... with command 43 */
#define ECFSW_FLAG_SENSOR_INVERSO 0x10  /* the drawer reads open on a character other than "0" */
#define ECFSW_FLAG_LINHAS_REPETINDO 0x20 /* report lines under sequence control */
#define ECFSW_FLAG_ASSUME_CHEQUE 0x40   /* the version record reports a cheque printer without asking */
#define ECFSW_FLAG_EM_PEDACOS 0x80      /* frames go in 40-byte chunks paced by DSR */
#define ECFSW_FLAG_PAGTO_ESPERA 0x100   /* a payment waits 2 s before its status wait */
#define ECFSW_FLAG_MF_PAUSA 0x200       /* fiscal-memory reads pause 100 s */
#define ECFSW_FLAG_SEM_ESPERA_VENDA 0x400 /* items, opening and non-fiscal amounts without status wait */
#define ECFSW_FLAG_ITEM_LONGO 0x800     /* a long item is preceded by command 28 */
#define ECFSW_FLAG_COO_ZERO 0x1000      /* the first COO of the day is "0", "SWECOOIN.TXT" not read */

/* ---- Persistent block ------------------------------------------------------------------------------------ */

#pragma pack(push, 1)
typedef struct ECFSW_LINHA {
    uint8_t usada;
    char texto[41];
} ECFSW_LINHA;

typedef struct ECFSW_BLOCO {
    ECFSW_LINHA publicidade[8];   /* promotional lines */
    ECFSW_LINHA descritivas[5];   /* descriptive lines of the next item */
    uint8_t documento;            /* 0.2/0.3: 1 report or linked receipt opened, 2 non-fiscal receipt */
    char consumidor_doc[21];
    char consumidor_nome[31];
    char consumidor_endereco[76];
    char linhas[288];             /* report lines waiting to be printed in one command */
    int32_t ultima_forma;         /* payment form of the last accepted payment */
    int32_t codigo_cnf;           /* non-fiscal code of the last ECFSW_inicia_cnf */
} ECFSW_BLOCO;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(ECFSW_LINHA) == 42, "line slot");
static_assert(offsetof(ECFSW_BLOCO, descritivas) == 336 && offsetof(ECFSW_BLOCO, documento) == 546 &&
                  offsetof(ECFSW_BLOCO, consumidor_doc) == 547 && offsetof(ECFSW_BLOCO, consumidor_nome) == 568 &&
                  offsetof(ECFSW_BLOCO, consumidor_endereco) == 599 && offsetof(ECFSW_BLOCO, linhas) == 675 &&
                  offsetof(ECFSW_BLOCO, ultima_forma) == 963 && offsetof(ECFSW_BLOCO, codigo_cnf) == 967,
              "block layout");
static_assert(sizeof(ECFSW_BLOCO) == ECFSW_TAM_BLOCO, "block size");
#else
_Static_assert(sizeof(ECFSW_BLOCO) == ECFSW_TAM_BLOCO, "block size");
#endif

extern ECFSW_BLOCO SWLOCAL_d;

/* ---- Variables --------------------------------------------------------------------------------------------- */

extern int32_t ECFSW_flags;              /* ECFSW_FLAG_* */
extern int32_t ECFSW_v114_flags;         /* option "FLAGS="; only logged */
extern int32_t ECFSW_v115_flags;         /* only logged */
extern uint8_t ECFSW_deve_esperar;       /* wait mode of ECFSW_exec_espera, 2 */
extern int32_t ECFSW_timeout;            /* seconds for an answer (0 taken as 10, below 2 as 2) */
extern uint8_t ECFSW_delay_entre_bytes;  /* milliseconds after each byte sent */
extern uint8_t ECFSW_sem_minusculo;      /* non-zero: every character sent upper-cased */
extern uint8_t ECFSW_coment_antes;       /* bit 0: descriptive lines before the item description */
extern int32_t ECFSW_tammin_descr;       /* shortest description kept when one is cut, 16 */
extern int32_t ECFSW_maxperda_descr;     /* most characters cut from a description (0: never cut) */
extern uint8_t ECFSW_nao_vincula_qualquer; /* a linked receipt needs a matching payment */
extern uint8_t ECFSW_chq_ano_com_4;      /* cheque year with four digits */
extern char ECFSW_txt_moeda_sing[22];    /* "REAL" */
extern char ECFSW_txt_moeda_plur[22];    /* "REAIS" */
extern int32_t ECFSW_versao_real;        /* the version as the printer states it: major << 8 | minor */
extern int32_t ECFSW_ultima_falha;       /* 177 once the printer answered an error text */
extern int32_t ECFSWAUX_o_que_repetir;   /* what ECFIF_repete runs again */
extern int32_t ECFSWAUX_incrementa_crz;  /* a Z reduction left for later */
extern int32_t SWLOCAL_acerta_relogio;   /* option "ACERTA_RELOGIO" */
extern uint8_t SWLOCAL_modo_vb;          /* option "MODO_VB=" */
extern uint8_t SWLOCAL_forca_multiplicacao; /* option "MULTIPLIC=": 1 to 3 force the mode 0 to 2 */

/* ---- Command execution ------------------------------------------------------------------------------------
   Commands are numbers 0 to 99 (ECFSW_COMANDO_MAIS for "++") with an argument text of at most 640 characters
   (null: none). Results: 0; the printer's refusal by its error text (1177 for a text the driver does not know);
   11, 12, 22, 37 from its state reports; 32 too long; 36 port closed; 37 time-out; 38 malformed answer; 40
   time-out after line errors; 41 unknown indicator; 46 an answer longer than ECFIF_retornado holds. The answer
   accepted is in ECFIF_retornado from its indicator on. Wait modes 0 to 8 poll the printer's status after the
   command (0: none); bit 7 of the mode first waits with mode 5. */
int ECFSW_exec_argum(int comando, const char *argumentos);
int ECFSW_exec_argum_(int comando, const char *argumentos);   /* the same, the envelope around it */
int ECFSW_exec(int comando);
int ECFSW_exec_espera(int comando, const char *argumentos);
int ECFSW_exec_espera1(int comando, const char *argumentos, int modo);
int ECFSW_exec_espera2(int comando, const char *argumentos, int modo, int segundos);
int ECFSW_exec_retardo_espera(int comando, const char *argumentos, int segundos);
/* Under sequence control: a time-out after which the printer's command sequence moved by one is a success. */
int ECFSW_exec_validando(int comando, const char *argumentos, int modo, int repete);
int ECFSW_exec_repetindo(int comando, const char *argumentos, int modo);
/* The status wait of a mode; ECFIF_retornado and ECFIF_tam_retorno come back as they were. */
void ECFSW_trata_espera(int modo);
/* The printer's command sequence number (command 23): 0, 38 when no status answer carried one, or a failure. */
int ECFSW_protoc_pega_seq(int *sequencia);
int ECFSW_extrai_seq(const char *texto);
/* Waits up to segundos while the printer's status reports 22: 0 (11 counts as 0), 22 or a failure. */
int ECFSW_espera_avulso(int segundos);
void ECFSW_dorme(int segundos);
void ECFSW_dorme_ms(long milissegundos);

/* ---- State, options and configuration ---------------------------------------------------------------------- */

/* The family gates: 1 when the configuration is readable and its family is (at least) the one asked. */
int ECFSW_versao_a_partir_de(int familia);
int ECFSW_versao_1_0(void);   /* 1 below 1.10, and while the configuration cannot be read */
int ECFSW_eh_versao_0_2(void);
int ECFSW_eh_versao_0_3(void);
int ECFSW_eh_versao_1_A(void);
int ECFSW_eh_versao_1_10(void);
int ECFSW_eh_versao_1_14(void);
int ECFSW_eh_versao_1_15(void);
/* Payment forms programmed from a file ("SWEDFPAG.CFG" when null): 0; 2 no file or nothing to send; 3 no
   section; 4 no form in it; or the command's failure. */
int ECFSW_le_arquivo_CFG(const char *arquivo);
int ECFSW_programa_forma_pagamento(const char *argumentos);
/* 18 when the fiscal day is closed. */
int ECFSWAUX_pode_abrir(void);
/* The first-COO file "SWECOOIN.TXT": created when missing; written with the printer's COO advanced n times. */
void ECFSWAUX_garante_coo_inicial(void);
int ECFSWAUX_grava_coo_inicial(int n);
int ECFSW_le_coo_inicial(char *texto);   /* 0 or 83; at least 7 bytes */
int ECFSWAUX_grava_em_arquivo(const char *caminho, const char *dados, int tamanho);   /* 0 or 82 */
int ECFSWAUX_le_de_arquivo(const char *caminho, char *buffer, int tamanho);          /* 0 or 83 */
void ECFSWAUX_copia_string(char *destino, const char *origem, int tamanho);
/* Line tables of the block (promotional and descriptive lines). */
void ECFSWAUX_guarda_linha(ECFSW_LINHA *linhas, int n, int indice, const char *texto);
void ECFSWAUX_limpa_linhas(ECFSW_LINHA *linhas, int n);

/* ---- Information ----------------------------------------------------------------------------------------------- */

int ECFSW_le_estado_do_ecf(uint8_t *estado);   /* 0 or 38 for an unknown day letter */
int ECFSW_le_proprietario(int n, char *registro);   /* 69 bytes; 0, 19 or a failure */
int ECFSW_le_cnf(int n, char *entrada);      /* the 15 raw characters of non-fiscal totalizer n; 0, 19 or a failure */
int ECFSW_le_aliquota(int n, char *saida);   /* 10 bytes: tax code, NUL, rate "NN.NN", NUL; 0, 19 or a failure */
int ECFSW_le_bcd2(int posicao);    /* two digits of the last answer as one BCD byte */
int ECFSW_le_hexa2(int posicao);   /* two hexadecimal digits of the last answer */

/* ---- Sale receipt ----------------------------------------------------------------------------------------------
   Amounts are digit texts in cents, quantities in thousandths. */
/* An item: code, description, quantity, unit price, total, tax code; corta non-zero lets a long description be cut
   to fit beside its code (ECFSW_tammin_descr, ECFSW_maxperda_descr). A total other than price x quantity sends the
   price with three decimals. */
int ECFSW_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *preco,
                        const char *total, const char *tributo, int corta);
int ECFSW_desconta(const char *valor);       /* discount on the last item */
int ECFSW_desc_subtot(const char *valor);
int ECFSW_canc_item(unsigned int item);
/* A payment of form n (two digits) with an optional text; a refusal with 1 counts as done. */
int ECFSW_pagamento(int forma, const char *valor, const char *texto);
/* The closing with up to eight lines (null: none; a leading "!" prints the line expanded). */
int ECFSW_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                      const char *l6, const char *l7);
int ECFSW_fecha_cup_aux(int estilo, const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                        const char *l5, const char *l6, const char *l7);

/* ---- Non-fiscal documents, reports, authentication, sensors ------------------------------------------------------ */

/* The report lines waiting in the block, printed in one command 08: 0 (also when none wait) or the failure. */
int ECFSWAUX_dispara_impressao_linhas(void);
/* A non-fiscal receipt for code k (from 1) with a consumer text (null: none). */
int ECFSW_inicia_cnf(int codigo, const char *texto);
int ECFSW_registra_em_cnf(int codigo, const char *valor, const char *descricao);
int ECFSW_fim_cnf_pub(void);
int ECFSW_fim_cnf_vinc_pub(void);
/* Linkable payment n (0 to 11) as its 32 characters. */
int ECFSW_le_vinculavel(int n, char *entrada);
/* The sensors of the mask into ECFIF_retornado (ECFIF_TAM_SENSORES bytes). */
int ECFSW_le_sensores(int mascara);
int ECFSW_linha_em_ordem(void);
int ECFSW_linha_ajustada(int linha);

/* ---- Cheques ----------------------------------------------------------------------------------------------------
   A cheque: payee, city, date (DDMMYY; DDMMYYYY also on 0.2 and 0.3), bank code, amount in cents, three extra texts
   (each may be null). 0 with 3 bytes in ECFIF_retornado (1 for each extra text given or printed); 61 without a
   cheque printer; 22 or 62 when the layout leaves no room; or a command's failure. */
int ECFSW_chq_imprime(const char *favorecido, const char *cidade, const char *data, const char *banco, const char *valor,
                      const char *extra1, const char *extra2, const char *extra3);
/* The currency words of the cheques, each a blank and at most 20 characters; the plural text. */
const char *ECFSW_chq_moeda(const char *singular, const char *plural);

/* ---- Readings -------------------------------------------------------------------------------------------------- */

int ECFSW_leitura_x(int relatorio);   /* 1: the management report stays open */
/* The Z reduction: 0, 30 when the clock answer is short, 37 when 1.15 does not confirm its end, or a failure. */
int ECFSW_reducao_z(int relatorio);
/* The gross sales of the last reduction as digits (at least 19 bytes): 0, 19 not found, or a failure. */
int ECFSW_le_ultRZ_vb(char *buffer);
/* The fiscal memory by a range of Z numbers searched for a label; what follows it goes to linha (301 bytes). */
int SWLOCAL_mf_procura_texto(const char *faixa, const char *rotulo, char *linha);
int SWLOCAL_converte_carac_mf(int caracter);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
