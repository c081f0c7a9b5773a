/* The receipt-printer fiscal emulation: a plain receipt printer answering the native fiscal-printer command
   set behind numbered commands. Every receipt-printer emulation library (libpvrcpt_*) exports exactly these
   names; a fiscal-printer driver loads one of them by name and sends it one command at a time. */
#ifndef PVKTRCB_H
#define PVKTRCB_H

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* The base of the special codes, and the special codes themselves. */
#define KTRCB_BASE_ESPECIAL 0x7FF0
#define KTRCB_MODO_1 (KTRCB_BASE_ESPECIAL + 2)      /* select mode 1 and write the long description report */
#define KTRCB_MODO_2 (KTRCB_BASE_ESPECIAL + 3)      /* select mode 2, the same */
#define KTRCB_SUBCOMANDO (KTRCB_BASE_ESPECIAL + 4)  /* special sub-command: two digits, then its argument */
#define KTRCB_MODO_1B (KTRCB_BASE_ESPECIAL + 5)     /* as KTRCB_MODO_1 */

/* Free text lines, normal and expanded; native commands run from '0' (48) to 'y' (121). */
#define KTRCB_LINHA_LIVRE '!'
#define KTRCB_LINHA_EXPANDIDA '"'

/* The largest answer of a command. */
#define KTRCB_TAM_RESPOSTA 500

/* Answer codes (KTRCB_codigo_retorno). */
#define KTRCB_OK 0
#define KTRCB_ESTADO_INVALIDO 1       /* not allowed in the current state, or refused */
#define KTRCB_ARGUMENTO_INVALIDO 2    /* bad argument */
#define KTRCB_VALOR_EXCEDIDO 3        /* amount too large */
#define KTRCB_MF_CHEIA 5              /* fiscal memory full */
#define KTRCB_MF_INICIALIZADA 6
#define KTRCB_MF_FALHA_CABECALHO 7
#define KTRCB_MF_FISCALIZADA 8
#define KTRCB_MF_NAO_INICIALIZADA 9
#define KTRCB_MF_FALHA 10             /* writing, verifying or reading the fiscal memory failed; also the memory
                                         image that could not be written back */
#define KTRCB_SEM_PAPEL 11
#define KTRCB_PAPEL_ILEGIVEL 12
#define KTRCB_SOMA_ERRADA 13
#define KTRCB_MF_NAO_FISCALIZADA 14
#define KTRCB_NAO_SUPORTADO 15        /* command not supported, or no such command */
#define KTRCB_REDUCAO_PENDENTE 16
#define KTRCB_INTERVENCAO 17          /* intervention mode is on */
#define KTRCB_RELOGIO_DISTANTE 18     /* the clock would move 35 days or more */
#define KTRCB_NUMERO_INVALIDO 19      /* number out of range or not found */
#define KTRCB_IMAGEM_INCONSISTENTE 20
#define KTRCB_DISPOSITIVO_RECUSOU 21  /* the slip station refused (authentication set-up, cheque position) */
#define KTRCB_FALHA_DISPOSITIVO 22    /* the device did not print (authentication, cheque) */
#define KTRCB_SEM_INTERVENCAO 23      /* the clock is set only in intervention mode */
#define KTRCB_PAGINA_RECUSADA 24
#define KTRCB_ITEM_CANCELADO 25
#define KTRCB_ITEM_SEM_DESCRICAO 26
#define KTRCB_CHEQUE_AUSENTE 27       /* no cheque in the printer */
#define KTRCB_SEM_MODO 39             /* no mode selected (also a device fault of the device layer) */
#define KTRCB_ERRO_ARQUIVO 81         /* the description report could not be created */
#define KTRCB_ERRO_LIGACAO 20900      /* plus the binding service's code: the device library did not bind */

/* Stores the serial port number (1 to 8) that the device layer opens; returns it. */
int KTRCB_acerta_porta_serial(int porta);
/* Runs one command: a special code, a free line or a native command with its argument text (null: empty);
   the answer bytes (at most KTRCB_TAM_RESPOSTA) go to resposta and their count to tam_resposta (each may be
   null). Returns the answer code. */
int KTRCB_executa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta);
/* KTRCB_BASE_ESPECIAL. */
int KTRCB_pega_base_especial(void);
/* Writes the state description report to caminho, or to "KT7V_CONFIG.TXT" of the working directory when null;
   completo non-zero selects the long form. KTRCB_ERRO_ARQUIVO when the file cannot be created. */
int KTRCB_descreve(const char *caminho, int completo);
/* "KT7V 2.0.29": the emulated printer's build. */
const char *KTRCB_versao_interna(void);
/* KTRCB_texto_id_versao, "KTRCB 2.0.29". */
extern const char KTRCB_texto_id_versao[13];
const char *KTRCB_versao_da_biblioteca(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
