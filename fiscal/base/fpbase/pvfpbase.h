/* libpvfpbase: the state that the POS application shares with its fiscal-printer driver, the four callbacks,
   the notice, envelope and waiting hooks and the start-up arguments common to every driver. */
#ifndef PVFPBASE_H
#define PVFPBASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Results shared by the base and every driver ------------------------------------------------------- */

#define ECFIF_OK 0
#define ECFIF_ERRO_ARGUMENTO 2      /* a missing or malformed argument */
#define ECFIF_ERRO_ASSINATURA 4     /* the signing hook failed */
#define ECFIF_NAO_SUPORTADO 15      /* the driver or the model does not support the operation */
#define ECFIF_ERRO_GRAVA_ARQUIVO 82 /* a file could not be written (or renamed into place) */
#define ECFIF_ERRO_LIGACAO 20900    /* plus the dynamic-binding service's code: a vendor library did not bind */

/* ---- Sizes ------------------------------------------------------------------------------------------------ */

#define ECFIF_TAM_CFG 100
#define ECFIF_TAM_CONTA_FALHA 68
#define ECFIF_TAM_DATALIDA 8
#define ECFIF_TAM_TAB_BRASCII 128
#define ECFCOMUM_TAM_TEXTO_ID_VERSAO 16

/* ---- Codes passed to the callbacks ------------------------------------------------------------------------ */

/* Notice codes of ECFIF_pfunc_aviso. */
#define ECFIF_AVISO_LIMPA 0        /* clears the notice (no text) */
#define ECFIF_AVISO_RETIRE_DOC 1   /* the printer waits for a document to be taken out (no text) */
#define ECFIF_AVISO_INSIRA_DOC 2   /* the printer waits for a cheque or form to be put in (no text) */
#define ECFIF_AVISO_TEXTO 3        /* shows the text */

/* Operations of ECFIF_pfunc_envelope. */
#define ECFIF_ENVELOPE_INICIA 0         /* an exchange with the printer begins */
#define ECFIF_ENVELOPE_TERMINA 1        /* it ended */
#define ECFIF_ENVELOPE_LIBERA_E_RETOMA 2 /* release the printer and take it back */

/* Values of ECFIF_paridade. */
#define ECFIF_PARIDADE_NENHUMA 0
#define ECFIF_PARIDADE_IMPAR 1
#define ECFIF_PARIDADE_PAR 2

/* The application's callbacks; each is null until the application sets it. */
typedef int (*ECFIF_PFUNC_AVISO)(int codigo, const char *texto);     /* texto may be null */
typedef int (*ECFIF_PFUNC_ENVELOPE)(int operacao, void *contexto);  /* result ignored */
typedef int (*ECFIF_PFUNC_ASSINA_PAF)(const char *origem, const char *destino); /* 0 = signed */
typedef int (*ECFCOMUM_PFUNC_ESCALADOR)(void);                       /* result ignored */

/* ---- Shared variables ------------------------------------------------------------------------------------- */

extern int32_t ECFIF_porta_serial;      /* 1: serial port number of the printer */
extern int32_t ECFIF_veloc_serial;      /* 7: baud index of the serial layer (7 = 9600 ... 12 = 230400) */
extern int32_t ECFIF_paridade;          /* ECFIF_PARIDADE_* */
extern int32_t ECFIF_modo_reducao;      /* Z-reduction mode given at start-up; its meaning is the driver's */
extern int32_t ECFIF_inicio_dia_com_lx; /* 1: print an X reading when the fiscal day is opened */
extern int32_t ECFIF_versao_firmware;   /* firmware version as the driver read it (0 = not yet) */
extern uint8_t ECFIF_cfg[ECFIF_TAM_CFG];                 /* printer configuration, laid out by the driver */
extern uint8_t ECFIF_conta_falha[ECFIF_TAM_CONTA_FALHA]; /* failure counters kept for the application */
extern uint8_t ECFIF_datalida[ECFIF_TAM_DATALIDA];       /* last date read, kept for the application */
extern uint8_t ECFIF_tab_brascii[ECFIF_TAM_TAB_BRASCII]; /* entry i folds byte 0x80 + i to plain ASCII */
extern uint8_t ECFIF_usando_8_bits;         /* non-zero: the printer takes 8-bit text, no folding */
extern uint8_t ECFIF_sem_converter_brascii; /* non-zero: do not fold through ECFIF_tab_brascii */
extern uint8_t ECFIF_modo_driver;           /* driver mode flag shared with the application */
extern uint8_t ECFIF_usando_driver;         /* flag kept for the application */
extern int32_t ECFCHQ_largura;              /* 1696: cheque width */
extern int32_t ECFCHQ_altura;               /* 713: cheque height */
extern uint8_t ECFCHQ_ano_com_4;            /* non-zero: the cheque year is printed with four digits */
extern ECFIF_PFUNC_AVISO ECFIF_pfunc_aviso;
extern ECFIF_PFUNC_ENVELOPE ECFIF_pfunc_envelope;
extern ECFIF_PFUNC_ASSINA_PAF ECFIF_pfunc_assina_paf;
extern ECFCOMUM_PFUNC_ESCALADOR ECFCOMUM_pfunc_escalador;
extern const char ECFCOMUM_texto_id_versao[ECFCOMUM_TAM_TEXTO_ID_VERSAO]; /* "ECFCOMUM 1.11.1" */

/* The address of each variable above. */
int32_t *ECFIF_aponta_porta_serial(void);
int32_t *ECFIF_aponta_veloc_serial(void);
int32_t *ECFIF_aponta_paridade(void);
int32_t *ECFIF_aponta_modo_reducao(void);
int32_t *ECFIF_aponta_inicio_dia_com_lx(void);
int32_t *ECFIF_aponta_versao_firmware(void);
uint8_t *ECFIF_aponta_cfg(void);
uint8_t *ECFIF_aponta_conta_falha(void);
uint8_t *ECFIF_aponta_datalida(void);
uint8_t *ECFIF_aponta_tab_brascii(void);
uint8_t *ECFIF_aponta_usando_8_bits(void);
uint8_t *ECFIF_aponta_sem_converter_brascii(void);
uint8_t *ECFIF_aponta_modo_driver(void);
uint8_t *ECFIF_aponta_usando_driver(void);
int32_t *ECFCHQ_aponta_largura(void);
int32_t *ECFCHQ_aponta_altura(void);
uint8_t *ECFCHQ_aponta_ano_com_4(void);
ECFIF_PFUNC_AVISO *ECFIF_aponta_pfunc_aviso(void);
ECFIF_PFUNC_ENVELOPE *ECFIF_aponta_pfunc_envelope(void);
ECFIF_PFUNC_ASSINA_PAF *ECFIF_aponta_pfunc_assina_paf(void);
ECFCOMUM_PFUNC_ESCALADOR *ECFCOMUM_aponta_pfunc_escalador(void);

/* ---- Hooks ------------------------------------------------------------------------------------------------ */

/* The notice hook's result for (codigo, texto); 0 when the application set none. */
int ECFIF_avisa_txt_motivo(int codigo, const char *texto);
int ECFIF_avisa_motivo(int codigo);

/* The envelope hook with operation 0, 1 or 2 and the address of a private word of this library (the same on
   every call); nothing when the application set none. */
void ECFIF_envelope_inicia(void);
void ECFIF_envelope_termina(void);
void ECFIF_envelope_libera_e_retoma(void);

/* The waiting hook of every driver wait loop: the application's ECFCOMUM_pfunc_escalador when set, otherwise
   ECFIF_escalador as the dynamic linker finds it (a driver's own definition before the empty default here). */
void ECFCOMUM_escalador(void);

/* Takes "ECF_PARID=", "ECF_VELOC=", "ECF_MODO_REDUCAO=" and "ECF_INICIO_DIA_COM_LX" (keys without regard to
   case): 1 when the argument was one of them, 0 otherwise. */
int ECFCOMUM_tratou_argumento(const char *argumento);

/* ECFCOMUM_texto_id_versao. */
const char *ECFCOMUM_versao_da_biblioteca(void);

/* What a driver's ECFIF_assina_paf does. With the application's signing hook: calls it, writes
   "gera_assinatura(%s)=%d." (the target and the hook's result) through log when log is given, and returns
   ECFIF_ERRO_ASSINATURA when the hook failed, else 0. Without the hook: renames origem to destino and returns
   0, or writes "assina_paf(): falhou ao renomear arquivo." and returns ECFIF_ERRO_GRAVA_ARQUIVO when the
   rename failed. A null path returns ECFIF_ERRO_ARGUMENTO. The driver passes its log writer (ECFLOG_print)
   when its log bit for these lines is set, else null. */
typedef void (*ECFCOMUM_PFUNC_LOG)(const char *formato, ...);
int ECFCOMUM_assina_paf(const char *origem, const char *destino, ECFCOMUM_PFUNC_LOG log);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
