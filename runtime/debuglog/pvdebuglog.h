/* libpvdebuglog: free-form lines and hexadecimal dumps appended to one plain text file. */
#ifndef PVDEBUGLOG_H
#define PVDEBUGLOG_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Flags bit: the head starts with the seconds since the first timed call of the process. */
#define ZDEPULOG_SEGUNDOS 0x01

/* The file every call appends to; "ZDEPULOG.TXT" (in the working directory) until the caller points it
   elsewhere. */
extern const char *ZDEPULOG_nome_do_log;

/* A head "[seconds tag number] " (each part only when asked: flags bit 0, a tag neither null nor empty, a number
   of 0 or more), then the formatted text; no line end is added. Each call opens the file for appending, writes
   the whole text at once and closes it. Return 1, or 0 when the file cannot be opened or written. */
int ZDEPULOG_print0(const char *tag, int numero, int flags, const char *formato, ...)
    __attribute__((format(printf, 4, 5)));
int ZDEPULOG_print1(int flags, const char *formato, ...) __attribute__((format(printf, 2, 3)));
/* ZDEPULOG_print1 with flags ZDEPULOG_SEGUNDOS. */
int ZDEPULOG_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));

/* The head, the text and two blanks when a text is given, then "Ponteiro = NULL!" for null data, or a count
   line and the data as lines of 32 bytes in hexadecimal and as characters. Return as ZDEPULOG_print0. */
int ZDEPULOG_dump(const char *tag, int numero, int flags, const char *texto, const void *dados, int tamanho);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVDEBUGLOG_H */
