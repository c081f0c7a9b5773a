/* libpvpharma: the pharmacy-benefit client (ZFARMACO_*): asks the benefit server whether a product is covered
   and tells it what was sold, one short TCP connection and one delimited message each way per request. */
#ifndef PVPHARMA_H
#define PVPHARMA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* Settings of "ZFARMACO.CFG" (keys "PORTA=", "IP=", "OPCOES=", "SEGUNDOS=", any case) and their defaults. */
#define ZFARMACO_ARQUIVO "ZFARMACO.CFG"
#define ZFARMACO_PORTA_PADRAO 17030
#define ZFARMACO_IP_PADRAO "127.0.0.1"
#define ZFARMACO_SEGUNDOS_PADRAO 7

/* Frame options: after the closing delimiter, a carriage return (bit 0) and a line feed (bit 1). */
#define ZFARMACO_OPC_CR 0x01
#define ZFARMACO_OPC_LF 0x02

/* The answer that ZFARMACO_consulta reads: the request's answer is at most this long. */
#define ZFARMACO_CAPACIDADE_CONSULTA 99
/* Its text part: at most this many characters (and a NUL) go to the caller's text output. */
#define ZFARMACO_TAM_TEXTO 32

/* Results of a transaction (ZFARMACO_transac_op and the two requests). */
#define ZFARMACO_OK 0
#define ZFARMACO_SEM_TAMANHOS 1        /* the socket service reports no handle or address size */
#define ZFARMACO_DESCONECTADO 2
#define ZFARMACO_SEM_MEMORIA_ENDERECO 3
#define ZFARMACO_CONEXAO_PERDIDA 4     /* the connection failed while the answer was read */
#define ZFARMACO_SEM_MEMORIA_SOCKET 5
#define ZFARMACO_PRAZO_ESVAZIAR 6      /* the request not drained within 5 seconds */
#define ZFARMACO_IP_INVALIDO 7
#define ZFARMACO_PRAZO_RESPOSTA 8      /* the answer not complete within the seconds given */
#define ZFARMACO_NAO_INICIOU 9         /* the connection could not start */
#define ZFARMACO_CONEXAO_FALHOU 10     /* refused or failed */
#define ZFARMACO_PRAZO_CONEXAO 11      /* not made within 3 seconds */
#define ZFARMACO_CONEXAO_OUTRA 12      /* any other answer of the socket service */
#define ZFARMACO_PRAZO_ENVIO 13        /* the request not sent within 5 seconds */
#define ZFARMACO_ERRO_ENVIO 14         /* a send failure, or a message with no byte from 33 up free for a delimiter */
#define ZFARMACO_RESPOSTA_LONGA 15     /* more than the capacity before the closing delimiter */
#define ZFARMACO_FALHA_INICIALIZA 16   /* the socket handle cannot be initialised */
/* Added by the two requests. */
#define ZFARMACO_CODIGO_ERRADO 18      /* the answer does not begin with "22" ("24") */
#define ZFARMACO_RECUSADO 19           /* the answer's status character is not '0' */
#define ZFARMACO_RESPOSTA_CURTA 20     /* the answer is shorter than 52 (3) characters */

#pragma pack(push, 1)
/* What a consultation fills: the numeric value of the answer's fourth character, and the answer's 16-character
   number without its leading zeros (its last digit stays), NUL-terminated. 22 bytes. */
typedef struct ZFARMACO_RESULTADO {
    uint8_t digito;
    char numero[20];
    char fim; /* NUL */
} ZFARMACO_RESULTADO;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(ZFARMACO_RESULTADO) == 22, "the result record is 22 bytes");
static_assert(offsetof(ZFARMACO_RESULTADO, numero) == 1 && offsetof(ZFARMACO_RESULTADO, fim) == 21,
              "the number follows the digit");
#else
_Static_assert(sizeof(ZFARMACO_RESULTADO) == 22, "the result record is 22 bytes");
_Static_assert(offsetof(ZFARMACO_RESULTADO, fim) == 21, "the number follows the digit");
#endif

/* Sets the defaults, reads "ZFARMACO.CFG" of the working folder and marks the settings read; the parameter-file
   reader's result (0, or -1 when the file is missing, which leaves the defaults). */
int ZFARMACO_le_configuracao(void);

/* Consultation ("21"): the product-type digit (its last decimal digit is sent) and the product code (cut to 16
   characters, right-aligned with '0'). The result record is cleared first; texto (capacidade characters and a
   NUL; may be null) receives the answer's text. The settings are read first when they are not, and again
   after a failed transaction. */
int ZFARMACO_consulta(int tipo, const char *codigo, ZFARMACO_RESULTADO *resultado, char *texto, int capacidade);
/* Notification ("23") of what was sold: the request data, the count ("%04ld"), the number ("%d") and the extra
   text. */
int ZFARMACO_notifica(int numero, int tipo, const char *codigo, long quantidade, const char *extra);

/* One transaction: connects to ip (dotted IPv4) and porta, sends the delimited message codigo + dados + extra
   (either may be null) with the options, reads the delimited answer into resposta (at most capacidade
   characters and a NUL) within segundos, and closes. ZFARMACO_transacao uses options 0. */
int ZFARMACO_transacao(const char *ip, int porta, const char *codigo, const char *dados, const char *extra,
                       char *resposta, int capacidade, int segundos);
int ZFARMACO_transac_op(const char *ip, int porta, int opcoes, const char *codigo, const char *dados,
                        const char *extra, char *resposta, int capacidade, int segundos);

/* 1 when flag is not 0 and valor is above 14, else 0. */
int ZFARMACO_pega_tipo(int flag, int valor);

/* The waiting hook, called while a transaction waits; empty here. Calls go through the dynamic symbol table,
   so an application's own definition of this name takes its place. */
void ZFARMACO_escalador(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
