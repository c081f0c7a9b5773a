/* libpvlibscan: the inventory of a folder of shared libraries as JSON (base name, version, platform suffix),
   wrapped in an identification object, and the report of libraries present more than once. */
#ifndef PVLIBSCAN_H
#define PVLIBSCAN_H

#include "pvjson.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Environments: parsed names ({"n","v","x","t"}), bare names ({"n"}); 4 is taken as 2, others list nothing. */
#define LISTALIBS_AMBIENTE_NOMES 2
#define LISTALIBS_AMBIENTE_SIMPLES 3
#define LISTALIBS_AMBIENTE_NOMES_4 4

/* Types of environment 2: "L32", "L64", "U22". */
#define LISTALIBS_TIPO_L32 1
#define LISTALIBS_TIPO_L64 2
#define LISTALIBS_TIPO_U22 3

/* 1 and *lista a new array with one object per entry of the folder (names beginning with '.' skipped); 0 and
   no array when the folder cannot be read or yields no object. */
int LISTALIBS_montou_lista(int ambiente, ZJSON **lista, const char *pasta);
/* 1 and *objeto {"ambiente":..., chave1:valor1, chave2:valor2 (each only when both are given),
   chave_lista:[...]}; 0 when the list cannot be made. */
int LISTALIBS_gerou_ident(int ambiente, int tipo, ZJSON **objeto, const char *pasta, const char *chave1,
                          const char *valor1, const char *chave2, const char *valor2, const char *chave_lista);
/* The same object as compact JSON text written to the file: 1 when written. */
int LISTALIBS_gerou_arq_ident(int ambiente, int tipo, const char *arquivo, const char *pasta, const char *chave1,
                              const char *valor1, const char *chave2, const char *valor2, const char *chave_lista);
/* Writes the report of libraries present more than once (same base name and platform suffix) to the file;
   *duplicatas (may be NULL) receives their count. 0 only when the report cannot be created. */
int LISTALIBS_analisou_pasta(const char *pasta, const char *relatorio, int *duplicatas);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVLIBSCAN_H */
