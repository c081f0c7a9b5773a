/* libpvsoaplog: the log channel of SOAP traffic ("LGSOAP", one file a day) over the log service. */
#ifndef PVSOAPLOG_H
#define PVSOAPLOG_H

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

/* The channel is installed at the first call of any of these and uninstalled at the end of the process.
   A non-empty tag is written as "[tag]" before the text; "%" in the tag is written as it is. The line writers
   return what the log service's level-0 writers return (0, or 1 when level 0 is disabled). */
int SOAPLOG_print(const char *tag, const char *formato, ...) __attribute__((format(printf, 2, 3)));
int SOAPLOG_lista_print(const char *tag, const char *formato, va_list args);
int SOAPLOG_p_lista_print(const char *tag, const char *formato, va_list *args);
/* Hexadecimal dump (LOGGEN_dump) and text dump (LOGGEN_opc_dump style 1) of the data. */
int SOAPLOG_dump(const char *tag, const char *texto, const void *dados, int tamanho);
int SOAPLOG_txt_dump(const char *tag, const char *texto, const void *dados, int tamanho);
/* Adds the channel's files to the archive session (LOGGEN_zipa); its result. */
int SOAPLOG_zipa(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVSOAPLOG_H */
