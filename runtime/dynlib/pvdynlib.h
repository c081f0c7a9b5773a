/* libpvdynlib: functions bound by name, at first use, from libraries opened at run time. */
#ifndef PVDYNLIB_H
#define PVDYNLIB_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Binding handle: libraries registered under short aliases and symbol names registered in numbered slots. */
typedef struct VARIASLB VARIASLB;

/* Results (0 = success). */
enum {
    VARIASLB_FALHA_ABERTURA = 1,         /* the library could not be opened */
    VARIASLB_SIMBOLO_AUSENTE = 2,        /* the symbol was not found in it */
    VARIASLB_SEM_MEMORIA_ALIAS = 6,      /* no memory to keep the alias */
    VARIASLB_SEM_BIBLIOTECAS = 7,        /* registra_biblioteca: no library table */
    VARIASLB_SEM_MEMORIA_BIBLIOTECA = 8, /* registra_biblioteca: no memory */
    VARIASLB_BIBLIOTECAS_CHEIA = 9,      /* registra_biblioteca: every entry taken */
    VARIASLB_SEM_SLOTS = 10,             /* registra_funcao: no slot table */
    VARIASLB_SLOT_INVALIDO = 11,         /* registra_funcao: slot out of range, or no symbol name */
    VARIASLB_SEM_MEMORIA_FUNCAO = 12,    /* registra_funcao: no memory */
    VARIASLB_PEGA_SEM_SLOTS = 13,        /* pega_funcao: no slot table */
    VARIASLB_PEGA_SLOT_INVALIDO = 14,    /* pega_funcao: slot out of range */
    VARIASLB_SLOT_NAO_REGISTRADO = 15,
    VARIASLB_SLOT_SEM_CACHE = 16,
    VARIASLB_FALHA_ANTERIOR = 17,        /* an earlier request for this slot and alias found no function */
    VARIASLB_CACHE_CHEIO = 18,           /* every cache cell of the slot is taken by other aliases */
    VARIASLB_PEGA_SEM_BIBLIOTECAS = 19,
    VARIASLB_ENDERECO_NULO = 20,         /* the symbol resolved to a null address */
    VARIASLB_ALIAS_DESCONHECIDO = 21     /* no library registered under the alias */
};

/* New handle for the given numbers of libraries (4 when <= 0) and slots (10 when <= 0); null when memory
   runs out. Libraries are opened with every symbol bound at once, or, with _cria_lazy, bound on first call. */
VARIASLB *VARIASLB_cria(int bibliotecas, int slots);
VARIASLB *VARIASLB_cria_lazy(int bibliotecas, int slots);

/* Closes every library the handle opened and frees it; null is ignored. */
void VARIASLB_destroi(VARIASLB *ligacao);

/* Registers a library file (as given to the loader) under an alias; no file is touched. An alias matches an
   entry when either is null or both are equal; a matching entry already there stays and 0 is returned. */
int VARIASLB_registra_biblioteca(VARIASLB *ligacao, const char *alias, const char *arquivo);

/* Names the symbol of a slot; a slot already named keeps its first name and 0 is returned. */
int VARIASLB_registra_funcao(VARIASLB *ligacao, int slot, const char *simbolo);

/* Stores at funcao (the address of a function pointer) the slot's function in the library of the alias,
   opening the library on first need. The answer, found or not, is kept for the slot and alias: a request
   that once failed is not tried again and gives VARIASLB_FALHA_ANTERIOR. */
int VARIASLB_pega_funcao(VARIASLB *ligacao, int slot, const char *alias, void *funcao);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* PVDYNLIB_H */
