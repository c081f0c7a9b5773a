/* libpvvalueentry: keyboard entry of the stored number types: fixed-width integers with implied decimals and
   money amounts. */
#ifndef PVVALUEENTRY_H
#define PVVALUEENTRY_H

#include <stdint.h>

#include "pventry.h"
#include "pvvalue.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The window of the pree_ and pega_numerao calls (initially 0), taken modulo _maxjan. */
extern int pree_janela;

/* ---- Fixed-width integers of N = 1..8 bytes: the entry starts again until the typed number fits -----------
   maximo counts every digit, decimals included. An entry whose first key is its end key keeps the value.
   Each returns tecfim. */
#define PVVALUEENTRY_DECLARA(N)                                                                                \
    int pree_##N##bfixo(const char *prompt, int maximo, int casas, void *valor, const uint8_t *fins);          \
    int pree_z_##N##bfixo(const char *prompt, int maximo, int casas, void *valor, const uint8_t *fins);        \
    int pree_##N##bfixo_c(const char *prompt, const char *texto, int maximo, int casas, void *valor,           \
                          const uint8_t *fins);                                                                \
    int pree_##N##byte(const char *prompt, int maximo, void *valor, const uint8_t *fins);                      \
    int pree_z_##N##byte(const char *prompt, int maximo, void *valor, const uint8_t *fins);                    \
    int pree_##N##byte_sg(const char *prompt, int maximo, void *valor, const uint8_t *fins);                   \
    int _##N##pega(void *valor, int janela, const char *prompt, int maximo, const uint8_t *fins);
PVVALUEENTRY_DECLARA(1)
PVVALUEENTRY_DECLARA(2)
PVVALUEENTRY_DECLARA(3)
PVVALUEENTRY_DECLARA(4)
PVVALUEENTRY_DECLARA(5)
PVVALUEENTRY_DECLARA(6)
PVVALUEENTRY_DECLARA(7)
PVVALUEENTRY_DECLARA(8)
#undef PVVALUEENTRY_DECLARA

/* The pree loop on an 8-byte value that must fit n bytes (1..8): preloaded with the value's text, hidden with
   an empty preload, or preloaded with texto. Return tecfim. */
int pega_numerao(const char *prompt, void *valor8, int maximo, int casas, const uint8_t *fins, int n);
int pega_numerao_sg(const char *prompt, void *valor8, int maximo, int casas, const uint8_t *fins, int n);
int pega_numerao_c(const char *prompt, void *valor8, const char *texto, int maximo, int casas, const uint8_t *fins,
                   int n);

/* ---- Money amounts (VALOR): stored as typed (0 when nothing was typed); each returns tecfim --------------- */
int _VALOR_pega(void *valor, int janela, const char *prompt, int antes, int casas, const uint8_t *fins);
int _VALOR_pega_sl(void *valor, int janela, int antes, int casas, const uint8_t *fins);
int _VALOR_pega_sg(void *valor, int janela, const char *prompt, int antes, int casas, const uint8_t *fins);
int _VALOR_pega_c(void *valor, int janela, const char *prompt, const char *texto, int antes, int casas,
                  const uint8_t *fins);
int _VALOR_pega_csl(void *valor, int janela, const char *texto, int antes, int casas, const uint8_t *fins);
int _VALOR_pega_i(void *valor, int janela, const char *prompt, int numero, int antes, int casas,
                  const uint8_t *fins);
int _VALOR_pega_isl(void *valor, int janela, int numero, int antes, int casas, const uint8_t *fins);
int _VALOR_pega_v(void *valor, int janela, const char *prompt, const void *quantia, int antes, int casas,
                  const uint8_t *fins);
int _VALOR_pega_vsl(void *valor, int janela, const void *quantia, int antes, int casas, const uint8_t *fins);
int _VALOR_pega_form(void *valor, int janela, const char *prompt, int antes, int casas, const uint8_t *fins,
                     ZFORMATADOR formatador);

/* ---- Entries preloaded with an amount (_VALOR_vtoa with _VALOR_centavos decimals, edited) ---------------- */
void _form_vali(JANELA *janela, const void *quantia);
long Zintv(int janela, const char *prompt, const void *quantia, int maximo, const uint8_t *fins);
long Zintvsl(int janela, const void *quantia, int maximo, const uint8_t *fins);
char *Zcharv(int janela, const char *prompt, const void *quantia, int maximo, const uint8_t *fins);
char *Zcharvsl(int janela, const void *quantia, int maximo, const uint8_t *fins);
char *Zmsgv(int janela, const char *prompt, const void *quantia);
char *Zv(int janela, const void *quantia);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVVALUEENTRY_H */
