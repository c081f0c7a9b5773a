/* libpvversion0: the registry of the software modules present in the process and their versions: module
   records (ZVERSMOD), sorted locked lists of them (ZVERSLIST) and the process-wide list (ZVERSGLOB). */
#ifndef PVVERSION0_H
#define PVVERSION0_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

typedef struct ZVERSMOD ZVERSMOD;
typedef struct ZVERSLIST ZVERSLIST;

/* Field kinds of a module record. */
#define ZVERSMOD_NOME 1       /* text: module name */
#define ZVERSMOD_DESCRICAO 2  /* text: free description */
#define ZVERSMOD_VERSAO 3     /* text: dot-separated version */
#define ZVERSMOD_INSTALACAO 4 /* 32-bit integer: installation number */
#define ZVERSMOD_FLAGS 5      /* 32-bit integer: flag bits */
#define ZVERSMOD_OFICIAL 6    /* text: the newer official version (set by a comparison only) */

/* One pair of a registration table: a kind and the address of its text (kinds 1-3; NULL clears) or of its
   32-bit integer (kinds 4, 5; NULL stores 0). */
typedef struct ZVERSMOD_PAR {
    int32_t tipo;
    const void *valor;
} ZVERSMOD_PAR;

/* Answers of ZVERSMOD_verifica_versao. */
#define ZVERSMOD_OUTRO_MODULO 0
#define ZVERSMOD_EM_DIA 1
#define ZVERSMOD_DESATUALIZADO 2

/* ---- Module records ------------------------------------------------------------------------------------ */

ZVERSMOD *ZVERSMOD_cria(void);
void ZVERSMOD_destroi(ZVERSMOD *m);
/* 0 stored; 1 a text could not be copied; 2 another kind. */
int ZVERSMOD_guarda(ZVERSMOD *m, int tipo, const void *valor);
/* The pairs in order: 0, or the first error. */
int ZVERSMOD_salva_tabela(ZVERSMOD *m, const ZVERSMOD_PAR *tabela, int quantos);
/* Kinds 1, 2, 3, 6; "" for a missing field or another kind (never NULL). */
const char *ZVERSMOD_pega_string(const ZVERSMOD *m, int tipo);
/* Kinds 4, 5; 0 for another kind. */
long ZVERSMOD_pega_longo(const ZVERSMOD *m, int tipo);
const char *ZVERSMOD_pega_nome(const ZVERSMOD *m);
const char *ZVERSMOD_pega_descricao(const ZVERSMOD *m);
const char *ZVERSMOD_pega_versao(const ZVERSMOD *m);
const char *ZVERSMOD_pega_oficial(const ZVERSMOD *m);
/* 1 unless an official list named a newer version. */
int ZVERSMOD_atualizado(const ZVERSMOD *m);
/* 1 when the name is present and not empty. */
int ZVERSMOD_tem_nome(const ZVERSMOD *m);
/* 1 when both names are present and equal (case counts). */
int ZVERSMOD_mesmo_modulo(const ZVERSMOD *a, const ZVERSMOD *b);
/* 1, 0 or -1: names without regard to case; a present name is greater than a missing one. */
int ZVERSMOD_compara_nome(const ZVERSMOD *a, const ZVERSMOD *b);
/* 1, 0 or -1: versions segment by segment (2.10 > 2.9, 1.2b > 1.2a, 1.2 < 1.2.1); with com_instalacao,
   equal versions are decided by the installation numbers. */
int ZVERSMOD_compara_versao(const ZVERSMOD *a, const ZVERSMOD *b, int com_instalacao);
/* ZVERSMOD_OUTRO_MODULO when the names differ; ZVERSMOD_EM_DIA when the installed version is not older;
   ZVERSMOD_DESATUALIZADO when it is: the installed record is marked and keeps the official version text. */
int ZVERSMOD_verifica_versao(ZVERSMOD *instalado, const ZVERSMOD *oficial, int com_instalacao);

/* ---- Lists (each call holds the list's lock for its whole work) ------------------------------------------- */

/* Called for each record in name order; non-zero stops the walk. */
typedef int (*ZVERSLIST_visitante)(ZVERSMOD *m, void *usuario);

ZVERSLIST *ZVERSLIST_cria(void);
void ZVERSLIST_destroi(ZVERSLIST *l);
/* 1 when the record (now the list's) was inserted in name order, replacing one of the same name (case
   ignored); 0 for a record without a name or when memory runs out (the record stays the caller's). */
int ZVERSLIST_inseriu_um(ZVERSLIST *l, ZVERSMOD *m);
/* The changed flag, cleared afterwards when limpa is non-zero. */
int ZVERSLIST_mudou(ZVERSLIST *l, int limpa);
/* The number of records visited, the stopping one included; a NULL visitor counts the records. */
int ZVERSLIST_percorre(ZVERSLIST *l, ZVERSLIST_visitante f, void *usuario);
/* ZVERSMOD_verifica_versao against each record until one answers 1 or 2 (2 sets the changed flag); that
   answer, or 0. */
int ZVERSLIST_verifica_versao_de_um(ZVERSLIST *l, const ZVERSMOD *oficial, int com_instalacao);

/* ---- The process-wide list (made on first use, holding this library's own record) ------------------------- */

ZVERSLIST *ZVERSGLOB_pega_lista(void);
int ZVERSGLOB_inseriu_um(ZVERSMOD *m);
int ZVERSGLOB_mudou(int limpa);
int ZVERSGLOB_percorre(ZVERSLIST_visitante f, void *usuario);
/* 1 when a record built from the table was inserted; else 0 (the record is destroyed). */
int ZVERSGLOB_registrou_versao(const ZVERSMOD_PAR *tabela, int quantos);
int ZVERSGLOB_verifica_versao_de_um(const ZVERSMOD *oficial, int com_instalacao);
/* Destroys the process-wide list; the next call makes a new one. */
void ZVERSGLOB_desinstala(void);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus)
#define PVVERSION0_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVVERSION0_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVVERSION0_STATIC_ASSERT
PVVERSION0_STATIC_ASSERT(sizeof(ZVERSMOD_PAR) == 2 * sizeof(void *), "ZVERSMOD_PAR: kind and address");
#undef PVVERSION0_STATIC_ASSERT
#endif

#endif /* PVVERSION0_H */
