/* libpvjson: JSON trees of ZJSON nodes, their printer, the streaming parser ZJPARSER and the queue FILAJSON. */
#ifndef PVJSON_H
#define PVJSON_H

#include <stddef.h>
#include <stdint.h>

#include "pvdynstr.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Nodes ------------------------------------------------------------------------------------------------ */

/* Node types (ZJSON_tipo). */
#define ZJSON_TIPO_FALSE 0
#define ZJSON_TIPO_TRUE 1
#define ZJSON_TIPO_NULL 2
#define ZJSON_TIPO_STRING 3
#define ZJSON_TIPO_ARRAY 4
#define ZJSON_TIPO_OBJETO 5
#define ZJSON_TIPO_INTEIRO 6         /* non-negative integer: the magnitude as a BINQ21 */
#define ZJSON_TIPO_NEGATIVO 7        /* negative integer: the magnitude as a BINQ21 */
#define ZJSON_TIPO_DOUBLE 8
#define ZJSON_TIPO_FLOAT_STRING 9    /* a number kept as its text, printed unquoted */
#define ZJSON_TIPO_FIXO 10           /* a formatted number text, printed unquoted */

/* Types 3, 9, 10: texto (owned, NUL-terminated, ISO-8859-1); 8: d; 6, 7: the 21-byte little-endian magnitude
   in binq, the rest zero; other types: zero. */
typedef union ZJSON_VALOR {
    char *texto;
    double d;
    uint8_t binq[24];
} ZJSON_VALOR;

/* One node. A container's children are a doubly linked list headed by filho; every node owns its key, its
   text and its children. */
typedef struct ZJSON {
    char *chave;              /* member name (owned), NULL for array elements and roots */
    int32_t tipo;
    ZJSON_VALOR valor;
    struct ZJSON *proximo;
    struct ZJSON *anterior;
    struct ZJSON *filho;
} ZJSON;

/* New nodes; NULL when memory runs out. */
ZJSON *ZJSON_cria_um(int tipo);
ZJSON *ZJSON_cria_String(const char *texto);
ZJSON *ZJSON_cria_FloatComoString(const char *texto);
ZJSON *ZJSON_cria_NumeroDoub(double d);
ZJSON *ZJSON_cria_inteiro(int32_t n);
/* Type 6 from len little-endian bytes (beyond the 21st ignored). */
ZJSON *ZJSON_cria_binario(const void *bytes, int len);
/* decimais <= 0: as ZJSON_cria_binario; else a type-10 text with "." before the last decimais digits of a
   len-byte integer (1..8) or BINQ (9..21); any other len gives NULL. */
ZJSON *ZJSON_cria_binfixo(const void *bytes, int len, int decimais);
/* Optional "-" and decimal digits: type 7 with a "-" (also for -0), else type 6. */
ZJSON *ZJSON_cria_int_lendo_string(const char *texto);
/* Deep copy without the node's own key; NULL for NULL. */
ZJSON *ZJSON_cria_copia(const ZJSON *no);

/* Building. The item becomes the tree's when the result is 1; with 0 it stays the caller's. */
int ZJSON_adiciona_a_array(ZJSON *array, ZJSON *item);
int ZJSON_adiciona_item(ZJSON *objeto, const char *chave, ZJSON *item);
/* String members: the Base64 text of len bytes; a DATAC date as DD/MM/YYYY, DD-MM-YYYY or YYYY-MM-DD. */
void ZJSON_adiciona_item_base64(ZJSON *objeto, const char *chave, const void *bytes, int len);
void ZJSON_monta_data_editada(ZJSON *objeto, const char *chave, const void *data);
void ZJSON_monta_data_DDMMAAAA(ZJSON *objeto, const char *chave, const void *data);
void ZJSON_monta_data_AAAAMMDD(ZJSON *objeto, const char *chave, const void *data);

/* Reading. ZJSON_tipo of NULL is -1. */
int ZJSON_tipo(const ZJSON *no);
/* The text of a type 3, 9 or 10 node; NULL for other types. */
char *ZJSON_conteudo_pstring(ZJSON *no);
/* The value area, read as a double or as the low 16, 18 or all 21 bytes of the magnitude; NULL for NULL. */
double *ZJSON_conteudo_pdouble(ZJSON *no);
void *ZJSON_conteudo_pbinq16(ZJSON *no);
void *ZJSON_conteudo_pbinq18(ZJSON *no);
void *ZJSON_conteudo_pbinq21(ZJSON *no);
int ZJSON_quantos_filhos(const ZJSON *no);
/* Position i from 0 (i <= 0: the first) of a type-4 node; NULL past the end or for another type. */
ZJSON *ZJSON_pega_item_de_array(const ZJSON *array, int i);
/* The first child whose key equals chave with A-Z folded to lower case; a NULL chave finds a child without key. */
ZJSON *ZJSON_pega_item_de_objeto(const ZJSON *objeto, const char *chave);

/* Detaching (the node comes back without siblings and becomes the caller's), removing, replacing. */
ZJSON *ZJSON_destaca_item_de_array(ZJSON *array, int i);
void ZJSON_remove_item_de_array(ZJSON *array, int i);
ZJSON *ZJSON_destaca_item_de_objeto(ZJSON *objeto, const char *chave);
void ZJSON_remove_item_de_objeto(ZJSON *objeto, const char *chave);
int ZJSON_atualiza_item_em_array(ZJSON *array, int i, ZJSON *item);
int ZJSON_atualiza_item_em_objeto(ZJSON *objeto, const char *chave, ZJSON *item);

/* Typed extractors: 1 when the member exists, has an accepted type and was converted; else 0 and the
   destination is untouched. */
int ZJSON_extraiu_string(const ZJSON *objeto, const char *chave, char *destino, int tamanho);
int ZJSON_extraiu_base64_de_objeto(const ZJSON *objeto, const char *chave, void *destino, int capacidade,
                                   int *len);
int ZJSON_extraiu_valorm(const ZJSON *objeto, const char *chave, void *valor);
int ZJSON_extraiu_valor4m(const ZJSON *objeto, const char *chave, void *valor);
int ZJSON_extraiu_porc2(const ZJSON *objeto, const char *chave, void *porc);
int ZJSON_extraiu_porc4(const ZJSON *objeto, const char *chave, void *porc);
int ZJSON_extraiu_data_DD_MM_AAAA(const ZJSON *objeto, const char *chave, void *data);
int ZJSON_extraiu_data_DDMMAAAA(const ZJSON *objeto, const char *chave, void *data);
int ZJSON_extraiu_data_AAAA_MM_DD(const ZJSON *objeto, const char *chave, void *data);

/* Printing: a new text (free it with ZJSON_free), tab-indented when formatado is not 0; NULL when memory runs
   out or a node has an unknown type. The reserve form puts brancos blanks before the text and keeps at least
   sobra bytes after its terminating NUL. */
char *ZJSON_print(const ZJSON *no, int formatado);
char *ZJSON_print_com_reserva(const ZJSON *no, int formatado, int brancos, int sobra);
/* Prints into a new dynamic string at *s; 1 when done, 0 when printing or the string failed. */
int ZJSON_STRDINAM_editou(const ZJSON *no, int formatado, STRDINAM **s);
void ZJSON_free(void *texto);

/* Frees the node with its subtree, then every following sibling; returns NULL. */
ZJSON *ZJSON_destroi(ZJSON *no);

/* ---- Streaming parser ------------------------------------------------------------------------------------- */

/* Value types the parser reports. */
#define ZJSONPAR_T_NENHUM 0
#define ZJSONPAR_T_ARRAY_INICIO 1
#define ZJSONPAR_T_ARRAY_FIM 2
#define ZJSONPAR_T_OBJETO_INICIO 3
#define ZJSONPAR_T_OBJETO_FIM 4
#define ZJSONPAR_T_INTEIRO 5
#define ZJSONPAR_T_FLOAT 6
#define ZJSONPAR_T_NULL 7
#define ZJSONPAR_T_TRUE 8
#define ZJSONPAR_T_FALSE 9
#define ZJSONPAR_T_STRING 10
#define ZJSONPAR_T_CHAVE 11

/* Error codes (ZJPARSER_pega_ultima_falha). */
#define ZJPARSER_OK 0
#define ZJPARSER_ERRO_CARACTER 1       /* character not allowed here */
#define ZJPARSER_ERRO_PALAVRA 2        /* true, false or null misspelled */
#define ZJPARSER_ERRO_ESCAPE 3
#define ZJPARSER_ERRO_UNICODE 4        /* bad \u sequence or lone surrogate */
#define ZJPARSER_ERRO_NUMERO 5
#define ZJPARSER_ERRO_PROFUNDIDADE 6   /* more than 40 containers open */
#define ZJPARSER_ERRO_INCOMPLETO 7     /* brackets do not match, or the value is not complete */
#define ZJPARSER_ERRO_CHAVE 8          /* member key expected */
#define ZJPARSER_ERRO_DOIS_PONTOS 9    /* colon expected */
#define ZJPARSER_ERRO_MEMORIA 10

typedef struct ZJPARSER ZJPARSER;

/* A parser with its tree builder (40 levels, comments allowed, \u0080-\u00FF as single bytes); NULL when memory
   runs out. */
ZJPARSER *ZJPARSER_cria(void);
/* Feeds one character 0..255: 1 accepted, 0 refused (then the parser refuses everything after it). */
int ZJPARSER_tratou_caracter(ZJPARSER *p, int ch);
/* 1 once a top-level array or object is complete, handing its tree to *arvore (left with the parser when
   arvore is NULL); else 0 with error 7 recorded. */
int ZJPARSER_terminou(ZJPARSER *p, ZJSON **arvore);
int ZJPARSER_pega_ultima_falha(ZJPARSER *p);
/* Frees the parser, its pending key and any tree not handed over. */
void ZJPARSER_destroi(ZJPARSER *p);

/* The tree of the first complete value of a text; NULL on a refused byte (its offset and the error code go to
   *posicao and *codigo when given), when the text ends first, or when memory runs out. */
ZJSON *ZJSON_parse_str_erro(const char *texto, int *posicao, int *codigo);
ZJSON *ZJSON_parse_string(const char *texto);

/* ---- Queue ------------------------------------------------------------------------------------------------ */

typedef struct FILAJSON FILAJSON;

/* Results of FILAJSON_poe. */
#define FILAJSON_OK 0
#define FILAJSON_CHEIA 1
#define FILAJSON_NULA 2
#define FILAJSON_SEM_MEMORIA 3       /* the copy could not be made; nothing stored */

/* A queue of capacidade slots (2 when the slots cannot be allocated); NULL when the queue itself cannot. */
FILAJSON *FILAJSON_cria(int capacidade);
/* Stores a deep copy of arvore (the caller keeps arvore; NULL stores nothing and answers 0). */
int FILAJSON_poe(FILAJSON *fila, const ZJSON *arvore);
/* The oldest tree, now the caller's; NULL when empty. */
ZJSON *FILAJSON_proximo(FILAJSON *fila);
/* A copy of the oldest tree, which stays queued; NULL when empty. */
ZJSON *FILAJSON_copia_primeiro(FILAJSON *fila);
int FILAJSON_quantos(FILAJSON *fila);
/* Destroys the queue with every tree it holds; no other call may run on it meanwhile. */
void FILAJSON_destroi(FILAJSON *fila);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus)
#define PVJSON_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVJSON_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVJSON_STATIC_ASSERT
PVJSON_STATIC_ASSERT(sizeof(ZJSON_VALOR) == 24, "ZJSON value size");
PVJSON_STATIC_ASSERT(offsetof(ZJSON, tipo) == sizeof(void *), "ZJSON tipo offset");
PVJSON_STATIC_ASSERT(offsetof(ZJSON, valor) == (sizeof(void *) == 8 ? 16 : 8), "ZJSON valor offset");
PVJSON_STATIC_ASSERT(offsetof(ZJSON, proximo) == (sizeof(void *) == 8 ? 40 : 32), "ZJSON proximo offset");
PVJSON_STATIC_ASSERT(offsetof(ZJSON, filho) == (sizeof(void *) == 8 ? 56 : 40), "ZJSON filho offset");
PVJSON_STATIC_ASSERT(sizeof(ZJSON) == (sizeof(void *) == 8 ? 64 : 44), "ZJSON size");
#undef PVJSON_STATIC_ASSERT
#endif

#endif /* PVJSON_H */
