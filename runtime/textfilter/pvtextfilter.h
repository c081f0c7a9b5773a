/* libpvtextfilter: a rule of up to two column conditions and four column replacements for lines of text. */
#ifndef PVTEXTFILTER_H
#define PVTEXTFILTER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Operators of a condition (low byte of its operator word). */
#define FILTXT_OP_NENHUM 0      /* never true */
#define FILTXT_OP_SEMPRE 1      /* "." */
#define FILTXT_OP_IGUAL 2       /* "=" */
#define FILTXT_OP_DIFERENTE 3   /* "!" */
#define FILTXT_OP_MAIOR 4       /* ">" */
#define FILTXT_OP_MAIOR_IGUAL 5 /* "]" */
#define FILTXT_OP_MENOR 6       /* "<" */
#define FILTXT_OP_MENOR_IGUAL 7 /* "[" */
/* Bit of the operator word: compare without regard to case. */
#define FILTXT_SEM_CASO 0x100

/* Results of FILTXTCPO_compara. */
#define FILTXT_CMP_IGUAL 0
#define FILTXT_CMP_MAIOR 1   /* the line holds a greater text */
#define FILTXT_CMP_MENOR 2   /* the line holds a smaller text */
#define FILTXT_CMP_AUSENTE 3 /* the field is not set, or the lines end before the column or the text */

/* A column (from 0), a length and an owned text; set when the length is at least 1 and there is a text. */
typedef struct FILTXTCPO {
    int32_t coluna;
    int32_t tamanho;
    char *texto;
} FILTXTCPO;

typedef struct FILTXTCOND {
    int32_t operador; /* FILTXT_OP_* in the low byte, FILTXT_SEM_CASO */
    FILTXTCPO campo;
} FILTXTCOND;

typedef struct FILTXT4 {
    FILTXTCOND condicao[2];
    FILTXTCPO alteracao[4];
} FILTXT4;

/* ---- Fields (a field is made with _cria before any other call, and freed with _destroi) ---------------------- */

void FILTXTCPO_cria(FILTXTCPO *campo);
void FILTXTCPO_destroi(FILTXTCPO *campo);
/* Empties the field, freeing its text. */
void FILTXTCPO_libera_memoria(FILTXTCPO *campo);
/* Replaces the field with a copy of tamanho characters of texto (all of it when tamanho <= 0; the copy stops at
   the text's terminating zero). An empty or null text, a negative column or no memory leave the field empty.
   Returns 1 when the field is set. */
int FILTXTCPO_armazena(FILTXTCPO *campo, int coluna, const char *texto, int tamanho);
int FILTXTCPO_ocupado(const FILTXTCPO *campo);
/* FILTXT_CMP_*: the text found at the field's column of linha (of linha2 where linha has ended) against the
   field's text; sem_caso non-zero compares upper-cased. Null lines count as empty. */
int FILTXTCPO_compara(const FILTXTCPO *campo, const char *linha, const char *linha2, int sem_caso);
/* Writes the field's text into the line (a buffer of tamanho_buffer bytes) at the column, first extending a
   shorter line with linha2's characters up to the column. Nothing is written past the buffer; a line end
   (carriage return, line feed) that followed the line follows it again after an extension. */
void FILTXTCPO_modifica(const FILTXTCPO *campo, char *linha, int tamanho_buffer, const char *linha2);
/* Parses one field of a definition ("<column from 1><delimiter><text><delimiter>", blanks before the column and
   the delimiter); armazena 0 only checks it. Returns the position after the closing delimiter, or null. */
const char *FILTXTCPO_pega_definicao(FILTXTCPO *campo, const char *texto, int armazena);

/* ---- Conditions -------------------------------------------------------------------------------------------- */

void FILTXTCOND_cria(FILTXTCOND *cond);
void FILTXTCOND_destroi(FILTXTCOND *cond);
void FILTXTCOND_armazena(FILTXTCOND *cond, int operador, int coluna, const char *texto, int tamanho);
/* 1 when the condition holds for the line; a comparing operator does not hold where FILTXTCPO_compara gives
   FILTXT_CMP_AUSENTE. */
int FILTXTCOND_verdadeira(const FILTXTCOND *cond, const char *linha, const char *linha2);
/* Parses one condition ("C" or "c", the operator character, a field); the condition is changed only on
   success. Returns the position after it, or null. */
const char *FILTXTCOND_pega_definicao(FILTXTCOND *cond, const char *texto);

/* ---- Filters ----------------------------------------------------------------------------------------------- */

/* Both conditions and all fields empty, the second condition always true (the record's old contents are not
   freed: call FILTXT4_destroi first on a filter in use). */
void FILTXT4_cria_simples(FILTXT4 *filtro);
void FILTXT4_cria_com_condicao(FILTXT4 *filtro, int operador, int coluna, const char *texto, int tamanho);
/* Stores a replacement in the first free field; 1 when stored, 0 when all four are taken or it is empty. */
int FILTXT4_guarda_alteracao(FILTXT4 *filtro, int coluna, const char *texto, int tamanho);
/* When both conditions hold for linha_cond (linha when null), applies the replacements to linha in order.
   Returns 1 when they were applied. */
int FILTXT4_processa(const FILTXT4 *filtro, char *linha, const char *linha_cond, int tamanho_buffer,
                     const char *linha2);
void FILTXT4_destroi(FILTXT4 *filtro);
/* Builds the filter from a definition (one or two conditions, then one to four fields, blanks between, nothing
   else up to the line end); the record is made anew, its old contents not freed. 1 on success; on failure the
   filter is left empty and 0 is returned. */
int FILTXT4_pegou_definicao(FILTXT4 *filtro, const char *definicao);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus)
#define PVTEXTFILTER_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVTEXTFILTER_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVTEXTFILTER_STATIC_ASSERT
PVTEXTFILTER_STATIC_ASSERT(offsetof(FILTXTCPO, texto) == 8, "FILTXTCPO texto offset");
PVTEXTFILTER_STATIC_ASSERT(sizeof(FILTXTCPO) == 8 + sizeof(void *), "FILTXTCPO size");
PVTEXTFILTER_STATIC_ASSERT(offsetof(FILTXTCOND, campo) == (sizeof(void *) == 8 ? 8 : 4), "FILTXTCOND campo offset");
PVTEXTFILTER_STATIC_ASSERT(sizeof(FILTXTCOND) == (sizeof(void *) == 8 ? 24 : 16), "FILTXTCOND size");
PVTEXTFILTER_STATIC_ASSERT(offsetof(FILTXT4, alteracao) == (sizeof(void *) == 8 ? 48 : 32), "FILTXT4 fields offset");
PVTEXTFILTER_STATIC_ASSERT(sizeof(FILTXT4) == (sizeof(void *) == 8 ? 112 : 80), "FILTXT4 size");
#undef PVTEXTFILTER_STATIC_ASSERT
#endif

#endif /* PVTEXTFILTER_H */
