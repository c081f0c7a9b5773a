/* libpvsat_log: the one log shared by the SAT core and its adapters, a dated file a day under "LGZSAT", every
   line led by its writer's tag in square brackets. */
#ifndef PVSAT_LOG_H
#define PVSAT_LOG_H

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

/* One line "[tag]text" (the text alone when tag is null or empty). The first call of any entry point installs
   the log, and the process's exit uninstalls it. 0 with a tag; otherwise the log service's result. */
int ZSATLOG_print(const char *tag, const char *formato, ...) __attribute__((format(printf, 2, 3)));
int ZSATLOG_p_lista_print(const char *tag, const char *formato, va_list args) __attribute__((format(printf, 2, 0)));
/* A dump of tamanho bytes titled "[tag]titulo" (titulo alone without a tag): hexadecimal and characters, or as
   text (ZSATLOG_txt_dump). The log service's result. */
int ZSATLOG_dump(const char *tag, const char *titulo, const void *dados, int tamanho);
int ZSATLOG_txt_dump(const char *tag, const char *titulo, const void *dados, int tamanho);
/* Adds the log's dated files to an open archive session; 0 or the archive service's result. */
int ZSATLOG_zipa(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif /* PVSAT_LOG_H */
