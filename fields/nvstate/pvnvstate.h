/* libpvnvstate: blocks of memory kept across a restart in numbered ".NVL" files (control records), and tables
   of such records over the table files of libpvtabfile. */
#ifndef PVNVSTATE_H
#define PVNVSTATE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Control records ----------------------------------------------------------------------------------- */

/* A control record names one block: 8 bytes on i386 (the address widens it to 16 on x86_64). The fiscal
   drivers' ECFIF_nvmem is one, with file number 2 (saved as "MEM002.NVL"). */
typedef struct NVCTRL {
    void *bloco;      /* the block; may be null with NVCTRL_ALOCA */
    uint16_t tamanho; /* its size in bytes */
    uint8_t arquivo;  /* file number: the file is NVCTRL_prefixo, three digits, NVCTRL_sufixo */
    uint8_t flags;    /* NVCTRL_ALTERADO, NVCTRL_CHECKSUM, NVCTRL_ALOCA */
} NVCTRL;

#define NVCTRL_ALTERADO 0x01 /* changed since it was last saved or read; set by the block's owner */
#define NVCTRL_CHECKSUM 0x02 /* the file carries the sum of the block's bytes */
#define NVCTRL_ALOCA 0x04    /* a null block is allocated (zeroed) on first use */

/* Header of a ".NVL" file; the block follows it. */
#define NVCTRL_MAGICO 0x1A4D564EUL /* stored little-endian: 'N', 'V', 'M', 0x1A */
#define NVCTRL_TAM_CABECALHO 12

/* Results. */
#define NVCTRL_ERRO_ABERTURA 1 /* the file cannot be opened (read or write) */
#define NVCTRL_ERRO_ESCRITA 2  /* a write failed or was short */
#define NVCTRL_ERRO_LEITURA 3  /* a read failed or was short */
#define NVCTRL_ERRO_CONTEUDO 4 /* header or checksum does not match */

/* Events sent to the notification function. */
#define NVCTRL_EV_ABRE_LEITURA 1
#define NVCTRL_EV_LE_CABECALHO 2
#define NVCTRL_EV_CABECALHO_CURTO 3
#define NVCTRL_EV_CABECALHO_DIFERE 4 /* magic, size or file number */
#define NVCTRL_EV_LE_BLOCO 5
#define NVCTRL_EV_BLOCO_CURTO 6
#define NVCTRL_EV_CHECKSUM_DIFERE 7
#define NVCTRL_EV_CHECKSUM_INESPERADO 8 /* not 0 in a file read without NVCTRL_CHECKSUM */
#define NVCTRL_EV_ABRE_ESCRITA 100
#define NVCTRL_EV_GRAVA_CABECALHO 101
#define NVCTRL_EV_CABECALHO_GRAVADO_CURTO 102
#define NVCTRL_EV_GRAVA_BLOCO 103
#define NVCTRL_EV_BLOCO_GRAVADO_CURTO 104
#define NVCTRL_EV_SEM_MEMORIA 200
#define NVCTRL_EV_REMOVIDO 300

/* Buffers of NVCTRL_monta_nome and NVCTRL_descreve, terminating zero included. */
#define NVCTRL_TAM_NOME 16
#define NVCTRL_TAM_DESCRICAO 48

/* The name parts: "MEM" (at most 8 characters, may hold a path) and ".NVL" (at most 4). */
extern char NVCTRL_prefixo[9];
extern char NVCTRL_sufixo[5];

/* Receives (record, event) for every failure and for a removal; when null, NVCTRL_notifica gets them. */
typedef void (*NVCTRL_PFUNC_NOTIFICA)(NVCTRL *registro, int evento);
extern NVCTRL_PFUNC_NOTIFICA NVCTRL_pf_notifica;
/* Empty; the application may define its own in its place. */
void NVCTRL_notifica(NVCTRL *registro, int evento);

/* The block's address, allocating it when null, NVCTRL_ALOCA is set and the size is not 0 (zeroed, changed
   bit set); null when there is none (event NVCTRL_EV_SEM_MEMORIA when the allocation failed). */
void *NVCTRL_aponta(NVCTRL *registro);
/* Reads the file into the block: 0 (changed bit cleared), or an NVCTRL_ERRO_* with the block zeroed, the
   changed bit set and the event sent. A size of 0 or no block gives 0 without reading. */
int NVCTRL_le(NVCTRL *registro);
/* Writes header and block, replacing the file only once all of it is written: 0 (changed bit cleared),
   NVCTRL_ERRO_ABERTURA or NVCTRL_ERRO_ESCRITA (event sent, changed bit kept). Size 0 or no block give 0.
   "NVCTRL0.CFG", key "opcoes" (default 3), read once: bit 0 clear writes with synchronous data writes, bit 1
   clear forces the data to the disk before the file is closed. */
int NVCTRL_grava(NVCTRL *registro);
/* NVCTRL_grava when the changed bit is set, else 0 without writing. */
int NVCTRL_salva_se_alterado(NVCTRL *registro);
/* Deletes the file; a block is zeroed and marked changed; event NVCTRL_EV_REMOVIDO. 0 when the file is gone,
   NVCTRL_ERRO_ABERTURA when it could not be deleted. */
int NVCTRL_remove(NVCTRL *registro);
/* Writes the file name into nome (NVCTRL_TAM_NOME bytes) and returns nome. */
char *NVCTRL_monta_nome(char *nome, const NVCTRL *registro);
/* Writes "MEM002.NVL:   966b 0x01+__" (name, size, flags, changed, checksum, allocation, "<NULL>" without a
   block) into texto (NVCTRL_TAM_DESCRICAO bytes) and returns texto. */
char *NVCTRL_descreve(char *texto, const NVCTRL *registro);

/* ---- Tables of records ---------------------------------------------------------------------------------- */

struct TABARQ_CONTEXTO; /* the table-file context of libpvtabfile (pvtabfile.h) */

/* A table of fixed records kept in table file `tabela`, with a changed mark per record. 36 bytes on i386. */
typedef struct NVTAB {
    uint32_t registros;     /* record count */
    int32_t tamanho;        /* record size */
    int32_t tabela;         /* table number in the table files */
    uint8_t reservado[8];   /* the owner's; untouched */
    uint8_t *alterados;     /* one byte per record, non-zero when changed */
    uint8_t *dados;         /* registros x tamanho bytes */
    uint32_t menor_alterado; /* changed range; empty as (registros, 0) */
    uint32_t maior_alterado;
} NVTAB;

/* Results of NVTAB_le and NVTAB_grava besides 0. */
#define NVTAB_ERRO_GRAVACAO 2
#define NVTAB_ERRO_LEITURA 3

/* Bits of the mode of NVTAB_grava. */
#define NVTAB_GRAVA_TODOS 1   /* every record, not just the changed range */
#define NVTAB_GRAVA_MESMO_SEM_MARCA 2 /* unmarked records too */

/* 1 when both areas exist or could be allocated (zeroed, tracked allocator), else 0. */
int NVTAB_controle_ok(NVTAB *tabela);
/* The changed marks, or null. */
uint8_t *NVTAB_ptr_flags(NVTAB *tabela);
/* Address of record indice, or null. */
void *NVTAB_aponta(NVTAB *tabela, uint32_t indice);
/* Installs the caller's areas (marks: registros bytes; records: registros x tamanho bytes). */
void NVTAB_salva_ponteiros(NVTAB *tabela, uint8_t *alterados, void *dados);
/* Marks the record changed and widens the changed range (nothing without marks or beyond the count). */
void NVTAB_marca_alter(NVTAB *tabela, uint32_t indice);
/* Reads every record: 0, or NVTAB_ERRO_LEITURA when some could not be read (those are zeroed and marked). */
int NVTAB_le(NVTAB *tabela, struct TABARQ_CONTEXTO *contexto);
/* Writes the marked records of the changed range (see the mode bits); *alguma_gravada (may be null) becomes 1
   when any was written. 0, or NVTAB_ERRO_GRAVACAO when some failed (they keep their marks and the range). */
int NVTAB_grava(NVTAB *tabela, struct TABARQ_CONTEXTO *contexto, int modo, int *alguma_gravada);
/* Deletes the table file, then NVTAB_le: every record zeroed and marked; NVTAB_le's result. */
int NVTAB_remove(NVTAB *tabela, struct TABARQ_CONTEXTO *contexto);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define PVNVSTATE_ASSERT static_assert
#else
#define PVNVSTATE_ASSERT _Static_assert
#endif
PVNVSTATE_ASSERT(offsetof(NVCTRL, tamanho) == sizeof(void *), "the size follows the address");
PVNVSTATE_ASSERT(offsetof(NVCTRL, arquivo) == sizeof(void *) + 2, "the file number follows the size");
PVNVSTATE_ASSERT(offsetof(NVCTRL, flags) == sizeof(void *) + 3, "the flags end the fields");
PVNVSTATE_ASSERT(offsetof(NVTAB, reservado) == 12, "the owner's bytes follow the three numbers");
#if UINTPTR_MAX == 0xFFFFFFFFu
PVNVSTATE_ASSERT(sizeof(NVCTRL) == 8, "a control record is 8 bytes on i386");
PVNVSTATE_ASSERT(offsetof(NVTAB, alterados) == 20, "the marks follow the owner's bytes");
PVNVSTATE_ASSERT(offsetof(NVTAB, menor_alterado) == 28, "the range follows the records area");
PVNVSTATE_ASSERT(sizeof(NVTAB) == 36, "a table descriptor is 36 bytes on i386");
#else
PVNVSTATE_ASSERT(sizeof(NVCTRL) == 16, "a control record is 16 bytes on x86_64");
PVNVSTATE_ASSERT(offsetof(NVTAB, alterados) == 24, "the marks follow the owner's bytes, aligned");
PVNVSTATE_ASSERT(offsetof(NVTAB, menor_alterado) == 40, "the range follows the records area");
PVNVSTATE_ASSERT(sizeof(NVTAB) == 48, "a table descriptor is 48 bytes on x86_64");
#endif
#undef PVNVSTATE_ASSERT

#endif
