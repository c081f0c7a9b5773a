/* libpvjournal: the electronic journal (detail tape) of the receipt-printer emulation. Every document is one
   journal operation, one file of typed blocks named by its state letter and a 20-character key; a JSON control
   file remembers the operation in progress; the application reads operations back and marks them sent or
   failed. */
#ifndef PVJOURNAL_H
#define PVJOURNAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* The journal context made by ZFDET_cria; opaque. */
typedef struct ZFDET_contexto ZFDET_contexto;

/* A key: terminal (3 digits), operation number (9 digits) and date DDMMAAAA, with its terminating zero. */
#define ZFDET_TAM_CHAVE 20
typedef char ZFDET_chave[ZFDET_TAM_CHAVE + 1];

/* Sizes: an operation file name (state letter, key, ".ZFDET" and the zero), the longest key the context keeps,
   the longest journal directory and current file, and a buffer that ZFDET_monta_path can always fill. */
#define ZFDET_TAM_NOME 28
#define ZFDET_MAX_CHAVE 38
#define ZFDET_MAX_PATH 255
#define ZFDET_TAM_BUFFER_PATH (ZFDET_MAX_PATH + 1 + ZFDET_TAM_NOME)

/* Block types this system writes (the meaning of each belongs to the writer). */
typedef enum ZFDET_tipo_bloco {
    ZFDET_BLOCO_MARCA = 0,         /* marker text: "#IniciouOP#|v1_0|" opens every operation */
    ZFDET_BLOCO_CODBAR = 1,        /* barcode data */
    ZFDET_BLOCO_TEXTO = 3,         /* raw text (cheque data, reader text) */
    ZFDET_BLOCO_QRCODE = 5,        /* QR-code data */
    ZFDET_BLOCO_LINHA = 7,         /* normal printed line */
    ZFDET_BLOCO_EXPANDIDA = 8,     /* expanded printed line */
    ZFDET_BLOCO_CONSTANTES = 10,   /* constants record */
    ZFDET_BLOCO_TEXTO_QRCODE = 12, /* text printed beside a QR code */
    ZFDET_BLOCO_CORTE = 13,        /* paper cut or feed count, 2 bytes little-endian */
    ZFDET_BLOCO_SAT_CODIGO = 14,   /* SAT-extract code, 4 bytes little-endian */
    ZFDET_BLOCO_SAT_ARQUIVO = 15   /* SAT-extract file path with its zero */
} ZFDET_tipo_bloco;

/* Block header, little-endian, followed by the extra part (always written empty) and the data. */
#define ZFDET_TAM_CABECALHO 7 /* total length (2) = data length + 7, type (1), data length (2), extra length (2) */

/* Results. */
#define ZFDET_OK 0
#define ZFDET_ERRO_ARQUIVO 2      /* file missing or rename failed (pending, temporary, closing) */
#define ZFDET_ERRO_ENVIADO 3      /* rename to sent failed */
#define ZFDET_ERRO_FALHA 4        /* failure state not set */
#define ZFDET_ERRO_BLOCO 11       /* the operation file could not be appended to */

/* Option of ZFDET_configura_longo: the maximum retry stage (0 at creation). */
#define ZFDET_OPCAO_ESTAGIOS 1

/* A new context: reads "ZFDET.CFG" of the working directory (keys "path", "modo_de_trabalho", "opcoes"),
   creates the journal directory (path, or the working directory, and "ZFDET") when missing. Null when memory or
   the dictionary cannot be had. */
ZFDET_contexto *ZFDET_cria(void);
/* Frees the context; null is ignored. */
void ZFDET_destroi(ZFDET_contexto *contexto);
/* Option ZFDET_OPCAO_ESTAGIOS sets the maximum retry stage; other options are ignored. Always 0. */
int ZFDET_configura_longo(ZFDET_contexto *contexto, int opcao, long valor);
/* The "modo_de_trabalho" of the configuration (0 when absent). */
int ZFDET_pega_modo_de_trabalho(ZFDET_contexto *contexto);
/* The journal directory, at most 254 characters (buffer of 255), or at most tamanho - 2; returns buffer. */
char *ZFDET_pega_path(ZFDET_contexto *contexto, char *buffer);
char *ZFDET_pega_tam_path(ZFDET_contexto *contexto, char *buffer, int tamanho);

/* An operation file name into buffer (ZFDET_TAM_NOME bytes for a 20-character key): the state letter ('?'
   unless one of E, F, P, R, S, T, U), the key (20 '?' when null) and ".ZFDET". Returns buffer. */
char *ZFDET_monta_nome(char *buffer, const char *chave, char letra);
/* Replaces the name in buffer by the journal directory, "/" and the name (ZFDET_TAM_BUFFER_PATH bytes). */
char *ZFDET_monta_path(ZFDET_contexto *contexto, char *buffer);

/* Loads the control file "Lctrl_zfdet.nvl" of the journal directory (creating it empty when missing). 0. */
int ZFDET_recarregar_chave(ZFDET_contexto *contexto);
/* Starts a new operation under the key (a 'T' operation in progress is closed to 'P' first). 0. */
int ZFDET_novaoperacao(ZFDET_contexto *contexto, const char *chave);
/* Renames the current operation to 'P' and rewrites the control file: 0, or ZFDET_ERRO_ARQUIVO. */
int ZFDET_fecha_op_corrente(ZFDET_contexto *contexto);
/* Appends one block under the key (a new key closes the current operation and starts another; the first block
   after ZFDET_cria always starts a new one): 0, or ZFDET_ERRO_BLOCO. */
int ZFDET_mais_um_bloco(ZFDET_contexto *contexto, const char *chave, const void *dados, int tamanho, int tipo);
/* ZFDET_mais_um_bloco with type ZFDET_BLOCO_CONSTANTES. */
int ZFDET_grava_constantes(ZFDET_contexto *contexto, const char *chave, const void *dados, int tamanho);

/* Rename an operation file (a path or a name in the journal directory) to another state: pending 'P' (0 or
   ZFDET_ERRO_ARQUIVO), sent 'E' (0 or ZFDET_ERRO_ENVIADO), temporary 'T' (0 or ZFDET_ERRO_ARQUIVO), or the next
   failure state (0 or ZFDET_ERRO_FALHA): from 'P' to 'R', 'R' to 'S', 'S' to 'U' while the maximum retry stage
   is above 1, 2, 3, else to 'F'; 'U' to 'F'; 'E', 'F', 'T' and '?' stay. */
int ZFDET_marca_como_pendente(ZFDET_contexto *contexto, const char *arquivo);
int ZFDET_marca_como_enviado(ZFDET_contexto *contexto, const char *arquivo);
int ZFDET_marca_como_temporario(ZFDET_contexto *contexto, const char *arquivo);
int ZFDET_marca_como_falha(ZFDET_contexto *contexto, const char *arquivo);

/* 1 when the file name starts with a state letter (E, F, P, R, S, T, U or '?'): the letter, and the key (the
   next characters, at most 20, terminated) into buffers of 2 and ZFDET_TAM_CHAVE + 1 bytes; else 0. */
int ZFDET_extraiu_de_nome(const char *nome, char *chave, char *letra);
/* The parts of a 20-character key (any other length gives zeros and the zero date); each out may be null.
   The date is a DATAC of libpvfields. ZFDET_extraiu_de_chave also returns the number. */
void ZFDET_decompoe_chave(const char *chave, int *terminal, long *numero, void *data);
long ZFDET_extraiu_de_chave(const char *chave, int *terminal, long *numero, void *data);

/* Reading the blocks of an operation file's content. The filter (null: every block) answers non-zero for the
   types it wants; the callback gets each wanted block's data (followed by a zero byte not counted in the
   length) and stops the reading by answering non-zero. ZFDET_extraiu_decodificado skips blocks without data;
   ZFDET_extrai_decodificado passes them too, with the type. Both answer 0. */
typedef int (*ZFDET_filtro)(int tipo, void *usuario);
typedef int (*ZFDET_tratador)(const void *dados, int tamanho, void *usuario);
typedef int (*ZFDET_tratador_tipo)(const void *dados, int tamanho, void *usuario, int tipo);
int ZFDET_extraiu_decodificado(const void *dados, int tamanho, ZFDET_filtro filtro, ZFDET_tratador tratador,
                               void *usuario);
int ZFDET_extrai_decodificado(const void *dados, int tamanho, ZFDET_filtro filtro, ZFDET_tratador_tipo tratador,
                              void *usuario);

/* "ZFDET 1.2.0". */
extern const char ZFDET_texto_id_versao[];
const char *ZFDET_versao_da_biblioteca(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
