/* libpvversion: the version registry (libpvversion0) as JSON: module objects, the version list document, the
   official list that marks older modules, and one-line summaries. */
#ifndef PVVERSION_H
#define PVVERSION_H

#include "pvjson.h"
#include "pvversion0.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* {"n","v","ofi" (outdated only),"descri","inst" (not 0),"flg" (not 0)}, keys of present values only; NULL
   when memory runs out. */
ZJSON *ZVERS_modulo_gera_json(const ZVERSMOD *m);
/* A record from "n" (required: NULL without it), "v", "descri", "inst", "flg"; texts up to 255 characters. */
ZVERSMOD *ZVERS_modulo_extrai_de_json(const ZJSON *objeto);
/* {"versoes":[...]} in list order; NULL when it cannot be built. */
ZJSON *ZVERS_lista_gera_json(ZVERSLIST *l);
/* The document as JSON text (formatado: the printer's layout); free it with ZVERS_libera_texto_json. */
char *ZVERS_lista_gera_texto_json(ZVERSLIST *l, int formatado);
/* Writes the text to the file (truncated): 1 written, 0 not (the document or the file failed). */
int ZVERS_lista_grava_json_em_arquivo(ZVERSLIST *l, const char *arquivo, int formatado);
/* The same on the process-wide list; ZVERS_gera_json gives the bare array of module objects. */
ZJSON *ZVERS_gera_json(void);
char *ZVERS_gera_texto_json(int formatado);
int ZVERS_grava_json_em_arquivo(const char *arquivo, int formatado);
void ZVERS_libera_texto_json(char *texto);
/* Compares every named element of an official list (a bare array) with the process-wide list, marking older
   modules; answers the number of elements (0 for no array). */
int ZVERS_trata_json_oficial(const ZJSON *lista);
/* The same from JSON text, or from a file; 0 when it cannot be read or does not parse. */
int ZVERS_trata_lista_oficial(const char *texto);
int ZVERS_le_arquivo_com_lista_oficial(const char *arquivo);

/* Hands summary texts " name version[ [official]];..." to f, one whenever limite characters are reached, the
   first beginning with prefixo and the last ending with sufixo (each may be NULL). */
typedef void (*ZVERS_recebe_resumo)(const char *texto, void *usuario);
void ZVERS_varre_resumos(ZVERS_recebe_resumo f, void *usuario, int limite, const char *prefixo, const char *sufixo);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVVERSION_H */
