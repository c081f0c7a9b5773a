/* Control interface of the simulated NCR printer. One printer answers the NCR command set (a number and a text
   of backslash-ended fields) on the simulator core's state; two thin faces carry it: the protocol library
   libNCRProt.so (a status word per call, the answer apart) and the linked library libncr.so (one buffer: the
   status as four hexadecimal digits, a separator and the data). Tests reach these functions with dlsym in the
   copy the driver loaded. */
#ifndef NCRSIM_H
#define NCRSIM_H

#include <stdint.h>

#include "simnucleo.h"

#define NCRSIM_MAX_REDUCOES 64

/* The printer as the core keeps it, with what only the NCR printer reports. */
struct NCRSIM_ESTADO : SIMECF_ESTADO {
  char nome_modelo[24];        /* characters 49-68 of command 1 ("7167"); trailing blanks added there */
  char mf_adicional;           /* character 21 of command 1 */
  int32_t com_cmc7;            /* command 187 tells a CMC-7 reader */
  char ultima_rz[16];          /* the argument text of the last command 17 */
  int32_t rz_em_curso;         /* command 65 answers '0' (still printing) for this many more polls */
  int32_t polls_ate_documento; /* command 66 shows a document in the station after this many polls (-1: never) */
  int32_t polls_ate_retirada;  /* and no document again after this many more polls (-1: never) */
  int32_t documento_na_estacao;
  int32_t estado_fora_da_tabela; /* command 64 answers a document number of no meaning this many more polls */
  int32_t arquivo_ocupado;     /* NCRRecuperaCuponsStatus answers busy this many more polls, then the file */
  char arquivo_pendente[64];   /* the file it then writes */
  char texto_pendente[256];
  int32_t registros_cnf;       /* command 201 registrations in the open non-fiscal document */
  char linhas_fechamento[1024]; /* command 204 lines of the receipt being closed */
  char consumidor_impresso[160]; /* argument of the last command 207 */
  int32_t sequencia_sync;      /* what NCREcfSync writes (-1: leaves the caller's number) */
  int32_t ultima_sequencia;    /* sequence number of the last NCREcfSend */
  int32_t aberturas;           /* NCREcfOpen calls that opened the port */
  char porta[64];              /* the port text of the linked library's NCREcfOpen */
  int64_t mfd_total, mfd_usada; /* the tape memory's size and what is used (command 222) */
  int32_t n_reducoes;          /* reductions kept below, oldest first */
  SIMECF_REDUCAO reducoes[NCRSIM_MAX_REDUCOES];
};

#ifdef __cplusplus
extern "C" {
#endif

/* A freshly switched-on printer: model "7167", day not open, port closed, empty journal, no faults. */
void NCRSIM_reinicia(void);
/* The model name of command 1 ("7167", "7197", "SIM-67", "SIM-97" or any text). */
void NCRSIM_modelo(const char *nome);
NCRSIM_ESTADO *NCRSIM_estado(void);
/* After `apos` calls of nome pass, the next `vezes` calls answer status: nome is a library function
   ("NCREcfSync", "NCREcfSend", "NCREcfReceive", "NCREcfSendRecv", "NCREcfOpen", "LMFSerial", ...; for
   NCREcfSendRecv and NCREcfOpen of the linked library the library's result) or a command as three digits
   ("022"): the printer then refuses it with that status word, or carries it out first when executa is 1. */
void NCRSIM_falha(const char *nome, int apos, int vezes, int status, int executa);
void NCRSIM_sem_falhas(void);
/* The next answer of the command holds this many characters (blank-filled past its data). */
void NCRSIM_resposta_longa(int comando, int tamanho);
/* The journal: one line per call, "Nome(args)=result", and one per command, "021(\"4\\\")=0" (the status
   word in decimal), joined by line feeds. */
const char *NCRSIM_diario(void);
int NCRSIM_chamadas(const char *nome);
void NCRSIM_limpa_diario(void);

#ifdef __cplusplus
}

#include <string>

namespace ncrsim {

NCRSIM_ESTADO &estado();
// One command as the printer runs it: its status word (0 done) and the answer text.
uint16_t executa(int comando, const char *argumentos, std::string *resposta);
// A library function's fault due now: true with its status.
bool falha_da_funcao(const char *nome, int *status);
// The fiscal-memory and tape-memory files the libraries write in the working folder.
void grava_arquivo(const char *nome, const std::string &texto);
std::string registros_mfd(const char *titulo, const char *inicio, const char *fim);

}  // namespace ncrsim
#endif

#endif
