/* libpvsingleton: one running instance per lock file (DUPLEXEC_*). */
#ifndef PVSINGLETON_H
#define PVSINGLETON_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* 1 when this process already holds the guard; otherwise opens (creating) the file at path and takes an
   exclusive lock on it without waiting: 1 when taken (held until DUPLEXEC_arq_termina or the end of the
   process), 0 when another process holds it or the file cannot be opened. Programs this process starts do
   not inherit the lock. */
int DUPLEXEC_arq_pode_executar(const char *path);

/* Releases the lock and closes the file; nothing when the guard is not held. */
void DUPLEXEC_arq_termina(void);

/* "DUPLEXEC 1.0.0". */
extern const char DUPLEXEC_texto_id_versao[];
/* Returns DUPLEXEC_texto_id_versao. */
const char *DUPLEXEC_versao_da_biblioteca(void);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
