/* libpvfiles: splitting and joining paths in the manner of the old PC file-name calls, and flushing to disk. */
#ifndef PVFILES_H
#define PVFILES_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Buffer sizes of the parts, terminating zero included. */
#define MVT_MAXDRIVE 3
#define MVT_MAXDIR 66
#define MVT_MAXFILE 9
#define MVT_MAXEXT 5
#define MVT_MAXFILE_X 40
#define MVT_MAXEXT_X 20
/* The longest joined path, terminating zero included: drive, directory and "/", name, "." and extension. */
#define MVT_MAXPATH 91
#define MVT_MAXPATH_X 132

/* What MvtSplitPath found in the path. */
#define MVT_DIRETORIO 8
#define MVT_NOME 4
#define MVT_EXTENSAO 2

/* Splits path: the drive is always empty; the directory is everything up to and with the last "/" (at most
   65 characters); the extension is the last component's part from its last "." (with it, at most 4
   characters); the name lies between (at most 8). A last component "." or ".." belongs to the directory.
   Any out may be NULL. Returns MVT_DIRETORIO | MVT_NOME | MVT_EXTENSAO for the parts present. */
int MvtSplitPath(const char *path, char *drive, char *dir, char *name, char *ext);
/* The same with names of up to 39 and extensions of up to 19 characters. */
int MvtSplitPath_x(const char *path, char *drive, char *dir, char *name, char *ext);

/* Joins the parts given and not empty into out (MVT_MAXPATH bytes): the drive (up to 3 characters), the
   directory (up to 66) with "/" added when it lacks one, the name (up to 14) and the extension (up to 5) with
   "." put in front when it does not begin with one. */
void MvtMakePath(char *out, const char *drive, const char *dir, const char *name, const char *ext);
/* The same with names of up to 40 and extensions of up to 20 characters; out holds MVT_MAXPATH_X bytes. */
void MvtMakePath_x(char *out, const char *drive, const char *dir, const char *name, const char *ext);

/* Flushes the file's buffers, then forces its data to the disk: -1 when the flush fails, else 0. */
int MvtFlushEmArquivo(FILE *arquivo);
/* Forces the descriptor's data to the disk: the system call's result (0, or -1 with errno). */
int MvtFlushEmHandle(int descritor);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
