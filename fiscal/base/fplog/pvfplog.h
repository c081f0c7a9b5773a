/* libpvfplog: the one log of every fiscal-printer driver, dated files in ECFLOG_path written through the log
   service, and the mode bits that the drivers test before each line. */
#ifndef PVFPLOG_H
#define PVFPLOG_H

#include <stdint.h>

#include "pvlog.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

#define ECFLOG_TAM_PATH 256

/* Mode bits, set by the application; the drivers test them, this library only reports their changes. */
extern uint8_t ECFLOG_modo;
/* Directory of the log files ("/LOG_ECF"); may be changed before the first line is written. */
extern char ECFLOG_path[ECFLOG_TAM_PATH];
/* 1 once the log is installed. */
extern uint8_t ECFLOG_instalado;
/* The log descriptor: "ECFLOG", one dated file a day in ECFLOG_path, appended to. */
extern LOGGEN_DEF ECFLOG_def;

/* The first call installs the log (an exit handler uninstalls it) and writes "ECFLOG_modo=%u."; every call
   writes "ECFLOG_modo:%u=>%u." when the mode changed since it was last reported. */
void ECFLOG_instala(void);
/* One formatted line. */
void ECFLOG_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
/* A dump of the bytes under the label: hexadecimal and characters, or as text (ECFLOG_txt_dump). */
void ECFLOG_dump(const char *rotulo, const void *dados, int tamanho);
void ECFLOG_txt_dump(const char *rotulo, const void *dados, int tamanho);
/* Adds the log's dated files to an open session of the archive selector. */
void ECFLOG_zipa(struct ZZIP_SESSAO **sessao);
/* Close the file when the log is installed (the next line opens it again); nothing otherwise. */
void ECFLOG_flush(void);
void ECFLOG_fecha(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
