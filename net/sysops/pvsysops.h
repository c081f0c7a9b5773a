/* libpvsysops: operating-system services of the POS application: copying a file directly or with rsync over
   ssh (paths on mounted network file systems rewritten to their host), memory fill and copy, and the
   program-execution entry run in a thread. */
#ifndef PVSYSOPS_H
#define PVSYSOPS_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Copy modes. */
#define MRVSOPER_COPIA_DIRETA 0
#define MRVSOPER_COPIA_RSYNC 1

/* Results of a direct copy (an rsync copy answers 0 or 1). */
#define MRVSOPER_OK 0
#define MRVSOPER_SEM_ORIGEM 3     /* the source does not exist */
#define MRVSOPER_SEM_MEMORIA 9    /* no buffer of at least 128 bytes */
#define MRVSOPER_ERRO_ORIGEM 35   /* the source cannot be opened or read */
#define MRVSOPER_ERRO_DESTINO 36  /* the destination cannot be created or written */

/* Results of MvtExecutaPrograma. */
#define MVT_SEM_THREAD 124
#define MVT_THREAD_NAO_INICIOU 125
#define MVT_ESPERA_FALHOU 126

/* The copy mode of MRVSOPER_copia_arquivo: 1 rsync, anything else direct. Initially 0. */
extern int MRVSOPER_modo_copia_arq;

/* Mode 1: rsync -trv over ssh (0 done, 1 failed); other modes: a direct copy with the source's permission bits,
   never leaving a partial destination (0, 3, 9, 35, 36). *bytes (may be NULL) receives the bytes copied. */
int MRVSOPER_copia_arq_modo(int modo, const char *origem, const char *destino, int *bytes);
int MRVSOPER_copia_arquivo(const char *origem, const char *destino, int *bytes);
void MRVSOPER_seta_memoria(void *endereco, int valor, int quantos);
void MRVSOPER_zera_memoria(void *endereco, int quantos);
/* Copies first to last. */
void MRVSOPER_copia_memoria(void *destino, const void *origem, int quantos);
/* Takes up to 10 texts ended by a NULL and passes them to a thread that ends at once: 0, 124, 125, 126. */
int MvtExecutaPrograma(int ignorado, const char *primeiro, ...);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVSYSOPS_H */
