/* Start-up arguments of the form key=value: the key matchers behind every library's argument handler, and the
   reader of parameter files that hands their words to such a handler. */
#ifndef PVARGS_H
#define PVARGS_H

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* Flags of the matchers. */
#define TRATARG_MAIUSCULAS 1 /* the argument's letters are compared upper-cased (keys are written in capitals) */
#define TRATARG_EXATO 2      /* nothing may follow the key */

/* Flags of TRATARG_le_arquivo. */
#define TRATARG_SO_PRIMEIRA 1     /* only the first word of each line; the rest of the line is dropped */
#define TRATARG_LINHA_INTEIRA 2   /* blanks stay inside words: only tabs, line ends and other controls split */

/* Results of TRATARG_le_arquivo besides 0 (read to its end). */
#define TRATARG_ARQ_AUSENTE (-1)  /* the file does not exist */
#define TRATARG_ARQ_ILEGIVEL (-2) /* it exists but could not be opened or read to its end */

/* When the argument begins with the key, the address of the rest of the argument (an empty text when
   nothing follows), else null. A key with a value includes its "=". Null arguments never match. */
char *TRATARG_compara(const char *argumento, const char *chave, int flags);

/* On a match whose value is shorter than tamanho, copies the value with its terminating zero and returns 1;
   otherwise returns 0 and leaves destino alone. */
int TRATARG_pegou_string(char *destino, int tamanho, const char *argumento, const char *chave, int flags);

/* On a match, stores the value read as strtol reads a decimal number (leading blanks and a sign accepted,
   reading stops at the first non-digit, no digits give 0; TRATARG_pegou_int keeps it within the range of an
   int) and returns 1; otherwise returns 0 and leaves out alone. */
int TRATARG_pegou_int(int *out, const char *argumento, const char *chave, int flags);
int TRATARG_pegou_long(long *out, const char *argumento, const char *chave, int flags);

/* On a match, reads the value as an unsigned 8-byte number (_ato8 of libpvvalue) and, when it fits in n bytes
   (n of 1 to 8), stores those n bytes little-endian and returns 1; otherwise returns 0 and stores nothing. */
int TRATARG_pegou_binario(void *destino, int n, const char *argumento, const char *chave, int flags);

/* Called by TRATARG_le_arquivo with each word (ended with a zero in the reader's line buffer, valid during the
   call only), the two values given to the reader, and 0. Its result is not used. */
typedef int (*TRATARG_tratador)(char *palavra, void *a, void *b, int zero);

/* Reads a parameter file line by line, at most 300 characters a line (a longer line is taken as pieces of 300),
   the last line also without a line end. In each line, words are split at white space (see the flags) and
   handed to tratador; when comentario is given and the first word of a line equals it, the line is skipped.
   Returns 0, TRATARG_ARQ_AUSENTE or TRATARG_ARQ_ILEGIVEL (words read before a read error have been handed
   on). A null tratador reads the file and hands nothing. */
int TRATARG_le_arquivo(int flags, const char *caminho, const char *comentario, TRATARG_tratador tratador,
                       void *a, void *b);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
