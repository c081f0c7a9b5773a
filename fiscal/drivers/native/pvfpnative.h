/* libpvfpnative: the fiscal-printer driver of the native printer protocol (framed commands on a serial port, or
   message files handed to an outside redirector): every ECFIF_* entry of pvecfif.h it supports, the records of
   pvfpnativa.h, and the message-file primitives (ECFARQ_*) that a redirector or a tool can speak too. */
#ifndef PVFPNATIVE_H
#define PVFPNATIVE_H

#include <stdint.h>

#include "pvecfif.h"
#include "pvfpnativa.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Message files of the redirector -------------------------------------------------------------------------
   A file "QQQQ%04d.XXX" in the shared directory: an 8-byte header (0xDA, message number, port, command, answer
   code, data length low and high byte, number XOR length low byte), the data, and 0xAD. */
#define ECFARQ_INICIO 0xDA
#define ECFARQ_FIM 0xAD
#define ECFARQ_TAM_CABECALHO 8
#define ECFARQ_TAM_NOME 269          /* a path: directory (255), separator, file name and its zero */
#define ECFARQ_SINALIZADOR 1         /* QQQQ0001.XXX: the redirector is present */
#define ECFARQ_PEDIDO_ESCRITO 11     /* the request being written */
#define ECFARQ_PEDIDO 10             /* the request, ready */
#define ECFARQ_RESPOSTA 20           /* the answer, ready */
#define ECFARQ_RESPOSTA_LIDA 22      /* the answer being read */

typedef void (*ECFARQ_PFUNC_ESPERA)(void);

/* Not read by the driver; kept for the redirector tools. */
extern int32_t ECFARQ_retardo_inexist;
int32_t *ECFARQ_aponta_retardo_inexist(void);

/* The command through the redirector of ECFIF_redir_local: its answer code (the answer in ECFIF_retornado), 39
   without the presence file, 81/82 when the request cannot be written, 37 when it is not taken within 15 s or
   not answered within 30 s, 31 for a damaged answer header, 33 for another message's answer. */
int ECFARQ_exec_arg(int comando, const char *texto);
/* Writes the message under the work number, then renames it to the final number; with espera, waits up to 15 s
   for the final file to be taken. 0, 81, 82 or 37. The header's bytes 0 and 5-7 are completed. */
int ECFARQ_envia_msg(const char *diretorio, int trabalho, int final, char cabecalho[8], const char *dados,
                     int tamanho, int espera, ECFARQ_PFUNC_ESPERA gancho);
/* Waits up to segundos for an answer carrying the request's message number: 0, or 37. */
int ECFARQ_espera_msg(const char *diretorio, int trabalho, int chegada, const char pedido[8],
                      unsigned char cabecalho[8], char *dados, int capacidade, ECFARQ_PFUNC_ESPERA gancho,
                      int segundos);
/* Takes the incoming file (renamed to the work path, read and removed): 1 for a valid message, 0 otherwise. */
int ECFARQ_recebeu_msg(const char *trabalho, const char *chegada, unsigned char cabecalho[8], char *dados,
                       int capacidade);
/* The file's path into saida (ECFARQ_TAM_NOME bytes); the directory's first 255 characters are used. */
char *ECFARQ_monta_nome(const char *diretorio, int numero, char *saida);
int ECFARQ_existe(const char *diretorio, int numero);
int ECFARQ_apaga(const char *diretorio, int numero);
/* Creates the file with one newline: 0 when it already exists or cannot be made, else the close's result. */
int ECFARQ_cria_sinalizador(const char *diretorio, int numero);
int ECFARQ_arquivo_existe(const char *caminho);
/* Yields the processor and sleeps a millisecond, vezes times. */
void ECFARQ_executa_retardo(int vezes);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
