/* libpvtabfile: numbered tables of fixed-size records, one file per table, read and written a record at a
   time through a few open files or a direct-access cache that writes back only the bytes that changed. */
#ifndef PVTABFILE_H
#define PVTABFILE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* Results. A failed read always zeroes the caller's buffer. */
#define TABARQ_ERRO_ABERTURA 1       /* the file cannot be opened, read or written */
#define TABARQ_ALEM_DO_FIM 2         /* read: the record lies beyond the end of the file */
#define TABARQ_ERRO_ARGUMENTO 3      /* null context or buffer, negative table, size of 0 or less */
#define TABARQ_ERRO_POSICAO 4
#define TABARQ_ERRO_FLUSH 6
#define TABARQ_ERRO_FECHA 7
#define TABARQ_ERRO_MEMORIA 9        /* no memory to verify a write */
#define TABARQ_ERRO_MUITOS_ABERTOS 20
#define TABARQ_ERRO_LEITURA_CURTA 35
#define TABARQ_ERRO_ESCRITA 36       /* a failed or short write, or a write that never read back the same */

/* Context flags. */
#define TABARQ_FL_SO_FFLUSH 0x02       /* after a write only fflush, without forcing the data to the disk */
#define TABARQ_FL_VERIFICA 0x04        /* read every written record back and compare */
#define TABARQ_FL_TAMANHO_NO_NOME 0x08 /* the record size in base 36 in the file name */
#define TABARQ_FL_FECHA_SEMPRE 0x10    /* close after every write (and, in direct access, every read) */
#define TABARQ_FL_SEM_DIRETO 0x20      /* no direct access: every table through the open-file slots */
#define TABARQ_FL_TAMANHO_3 0x40       /* three base-36 digits of size instead of two */

#define TABARQ_SLOTS 8
#define TABARQ_MAX_DIRETO 200 /* tables 0 to 199 may use direct access */

struct TABARQ_CONTEXTO;
/* A context's own notice function: (context, table, text). */
typedef void (*TABARQ_PFUNC_NOTIFICA)(struct TABARQ_CONTEXTO *contexto, int tabela, const char *texto);

typedef struct TABARQ_SLOT {
    int32_t tabela;
    int32_t tamanho;   /* record size */
    uint8_t aberto;
    FILE *arquivo;
    int32_t registros; /* records in the file */
} TABARQ_SLOT;

/* The direct-access area and one table's stream in it (the library's own). */
typedef struct TABARQ_DIRETO TABARQ_DIRETO;
typedef struct TABARQ_STREAM TABARQ_STREAM;

/* A table context. The caller fills flags, diretorio, prefixo, sufixo (and may set notifica and detalhe) in a
   zeroed record before the first call; the library keeps its files in the rest. */
typedef struct TABARQ_CONTEXTO {
    uint8_t flags;
    const char *diretorio; /* put before the name as it is (with its "/"); null: the current directory */
    char prefixo[4];       /* up to 3 characters */
    char sufixo[5];        /* up to 4 characters */
    TABARQ_PFUNC_NOTIFICA notifica; /* null: TABARQ_notifica */
    uint8_t opcoes_lidas;  /* 1 once "TABARQ.CFG" has been read */
    uint8_t detalhe;       /* detail level of the notices */
    TABARQ_SLOT slots[TABARQ_SLOTS];
    int32_t ultimo_tomado; /* slot last taken over */
    TABARQ_DIRETO *direto; /* null until first needed */
} TABARQ_CONTEXTO;

/* The default context, built on first use from these (changed by the application before that). */
extern uint8_t TABARQ_flags;      /* 0 */
extern const char *TABARQ_diretorio; /* null */
extern char TABARQ_prefixo[4];    /* "TBA" */
extern char TABARQ_sufixo[5];     /* ".1VN" */
uint8_t *TABARQ_aponta_flags(void);
const char **TABARQ_aponta_diretorio(void);
char *TABARQ_aponta_prefixo(void);
char *TABARQ_aponta_sufixo(void);

/* Empty: receives every notice of a context without a notice function; the application may define its own. */
void TABARQ_notifica(int tabela, const char *texto);

/* One record of a table: index registro, tamanho bytes. cache: how many of the first records direct access
   may keep in memory; 0 or less means 8192 / tamanho; held to 1..100. Reading beyond the end gives
   TABARQ_ALEM_DO_FIM; writing beyond it first fills the gap with records of zero bytes. */
int TABARQ_Nc_le(TABARQ_CONTEXTO *contexto, int tabela, uint32_t registro, void *buffer, int tamanho, int cache);
int TABARQ_Nc_grava(TABARQ_CONTEXTO *contexto, int tabela, uint32_t registro, const void *dados, int tamanho,
                    int cache);
/* Records 0 to quantos - 1 read from one table and written to the other (results ignored); 0. */
int TABARQ_Nc_copia(TABARQ_CONTEXTO *contexto, int origem, int destino, uint32_t quantos, void *buffer,
                    int tamanho, int cache);
/* Records 0 to quantos - 1 exchanged between two tables (results ignored); 0. */
int TABARQ_Nc_swap(TABARQ_CONTEXTO *contexto, int tabela_a, int tabela_b, uint32_t quantos, void *buffer_a,
                   void *buffer_b, int tamanho, int cache);
/* Closes the table's file (and frees its cached records): 0 or TABARQ_ERRO_FECHA; 0 for a null context. */
int TABARQ_Nc_fecha(TABARQ_CONTEXTO *contexto, int tabela, int tamanho, int cache);
/* Closes the table and deletes its file; 0. */
int TABARQ_Nc_zera(TABARQ_CONTEXTO *contexto, int tabela, int tamanho, int cache);
/* The table's direct-access stream, made when missing; null when direct access is off or unavailable. */
TABARQ_STREAM *TABARQ_Nc_ativa(TABARQ_CONTEXTO *contexto, int tabela, int tamanho, int cache);

/* Statistics kinds. */
#define TABARQ_ESTATIS_TEXTO 1   /* "TABARQ:<in use>(max=<most>)." */
#define TABARQ_ESTATIS_CURTO 2   /* "<in use>/<most>" */
#define TABARQ_ESTATIS_ARQUIVO 3 /* writes "TABARQ_<prefix>_<suffix>_ESTATIS.TXT"; its name is the text */
/* Writes the text of the kind into saida (capacidade bytes, truncated) and returns saida. */
char *TABARQ_Nc_estatis(TABARQ_CONTEXTO *contexto, char *saida, int capacidade, int tipo);
/* Closes every slot and frees the direct-access area with all its streams: 0 or TABARQ_ERRO_FECHA. */
int TABARQ_c_encerra(TABARQ_CONTEXTO *contexto);

/* The forms above with cache -1. */
int TABARQ_c_le(TABARQ_CONTEXTO *contexto, int tabela, uint32_t registro, void *buffer, int tamanho);
int TABARQ_c_grava(TABARQ_CONTEXTO *contexto, int tabela, uint32_t registro, const void *dados, int tamanho);
int TABARQ_c_copia(TABARQ_CONTEXTO *contexto, int origem, int destino, uint32_t quantos, void *buffer,
                   int tamanho);
int TABARQ_c_swap(TABARQ_CONTEXTO *contexto, int tabela_a, int tabela_b, uint32_t quantos, void *buffer_a,
                  void *buffer_b, int tamanho);
int TABARQ_c_fecha(TABARQ_CONTEXTO *contexto, int tabela, int tamanho);
int TABARQ_c_zera(TABARQ_CONTEXTO *contexto, int tabela, int tamanho);

/* The c forms on the default context (shut down at process exit). */
int TABARQ_le(int tabela, uint32_t registro, void *buffer, int tamanho);
int TABARQ_grava(int tabela, uint32_t registro, const void *dados, int tamanho);
int TABARQ_copia(int origem, int destino, uint32_t quantos, void *buffer, int tamanho);
int TABARQ_swap(int tabela_a, int tabela_b, uint32_t quantos, void *buffer_a, void *buffer_b, int tamanho);
int TABARQ_fecha(int tabela, int tamanho);
int TABARQ_zera(int tabela, int tamanho);
/* The default context (built when needed), also stored at *saida when saida is not null. */
TABARQ_CONTEXTO *TABARQ_pega_contexto(TABARQ_CONTEXTO **saida);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define PVTABFILE_ASSERT static_assert
#else
#define PVTABFILE_ASSERT _Static_assert
#endif
PVTABFILE_ASSERT(offsetof(TABARQ_CONTEXTO, diretorio) == sizeof(void *), "the directory follows the flags");
PVTABFILE_ASSERT(offsetof(TABARQ_CONTEXTO, prefixo) == 2 * sizeof(void *), "the prefix follows the directory");
PVTABFILE_ASSERT(offsetof(TABARQ_CONTEXTO, sufixo) == 2 * sizeof(void *) + 4, "the suffix follows the prefix");
#if UINTPTR_MAX == 0xFFFFFFFFu
PVTABFILE_ASSERT(sizeof(TABARQ_SLOT) == 20, "a slot is 20 bytes on i386");
PVTABFILE_ASSERT(offsetof(TABARQ_CONTEXTO, notifica) == 20, "the notice function follows the suffix");
PVTABFILE_ASSERT(offsetof(TABARQ_CONTEXTO, slots) == 28, "the slots follow the detail level");
PVTABFILE_ASSERT(offsetof(TABARQ_CONTEXTO, direto) == 192, "the direct-access area ends the context");
PVTABFILE_ASSERT(sizeof(TABARQ_CONTEXTO) == 196, "a context is 196 bytes on i386");
#else
PVTABFILE_ASSERT(sizeof(TABARQ_SLOT) == 32, "a slot is 32 bytes on x86_64");
PVTABFILE_ASSERT(offsetof(TABARQ_CONTEXTO, notifica) == 32, "the notice function follows the suffix");
PVTABFILE_ASSERT(offsetof(TABARQ_CONTEXTO, slots) == 48, "the slots follow the detail level");
PVTABFILE_ASSERT(offsetof(TABARQ_CONTEXTO, direto) == 312, "the direct-access area ends the context");
PVTABFILE_ASSERT(sizeof(TABARQ_CONTEXTO) == 320, "a context is 320 bytes on x86_64");
#endif
#undef PVTABFILE_ASSERT

#endif
