/* libpvselect: a record of three descriptor sets (read, write, error) for select() and its ready count. */
#ifndef PVSELECT_H
#define PVSELECT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Descriptors 0 to ZSELECT_MAX_DESCRITOR - 1 fit a set; others are refused. */
#define ZSELECT_MAX_DESCRITOR 1024

/* Which sets ZSELECT_inclui and ZSELECT_pendente take (bits of which) and what ZSELECT_pendente answers. */
#define ZSELECT_LEITURA 0x01
#define ZSELECT_ESCRITA 0x02
#define ZSELECT_ERRO 0x04

/* One descriptor set: its highest descriptor (-1 when empty) and a bit per descriptor (bit n%8 of byte n/8). */
typedef struct ZSELECT_UMCONJ {
    int32_t maior;
    uint8_t bits[ZSELECT_MAX_DESCRITOR / 8];
} ZSELECT_UMCONJ;

/* The three sets in the order read, write, error, then the ready count of the last select. */
typedef struct ZSELECT {
    ZSELECT_UMCONJ conj[3];
    int32_t prontos;
} ZSELECT;

void ZSELECT_UMCONJ_zera(ZSELECT_UMCONJ *conj);
/* Adds the descriptor, raising the highest. */
void ZSELECT_UMCONJ_inclui(ZSELECT_UMCONJ *conj, int descritor);
/* 1 when the set is not empty and holds the descriptor, else 0. */
int ZSELECT_UMCONJ_pendente(const ZSELECT_UMCONJ *conj, int descritor);

/* All three sets empty, count 0. */
void ZSELECT_zera(ZSELECT *sel);
/* Adds the descriptor to the sets named by which (ZSELECT_LEITURA | ZSELECT_ESCRITA | ZSELECT_ERRO). */
void ZSELECT_inclui(ZSELECT *sel, int descritor, int which);
/* select() over the non-empty sets, for at most segundos and microssegundos (negative segundos: no limit).
   The sets then hold only the ready descriptors (none after a time-out or an error). Stores and returns the
   ready count: 0 when no set has a descriptor, on time-out or on an error. */
int ZSELECT_selecionou(ZSELECT *sel, int segundos, int microssegundos);
/* Bits ZSELECT_LEITURA, ZSELECT_ESCRITA, ZSELECT_ERRO for the sets asked in which that hold the descriptor;
   when any, the ready count drops by one. */
int ZSELECT_pendente(ZSELECT *sel, int descritor, int which);
/* 1 when ready in that set (the ready count drops by one), else 0. */
int ZSELECT_input_pendente(ZSELECT *sel, int descritor);
int ZSELECT_output_pendente(ZSELECT *sel, int descritor);
int ZSELECT_error_pendente(ZSELECT *sel, int descritor);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define PVSELECT_ASSERT static_assert
#else
#define PVSELECT_ASSERT _Static_assert
#endif
PVSELECT_ASSERT(sizeof(ZSELECT_UMCONJ) == 132, "a set is 4 + 128 bytes");
PVSELECT_ASSERT(offsetof(ZSELECT, conj[1]) == 132, "the write set follows the read set");
PVSELECT_ASSERT(offsetof(ZSELECT, prontos) == 396, "the count follows the three sets");
PVSELECT_ASSERT(sizeof(ZSELECT) == 400, "the record is 400 bytes");
#undef PVSELECT_ASSERT

#endif
