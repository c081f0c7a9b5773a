/* libpvdebug: trace text in four fixed areas of the console (families zdepura0, zdepura1, zdepura2 and
   zdepuraXY), each call giving the application back its window, cursor and attribute; and small helpers that
   describe errors and values. */
#ifndef PVDEBUG_H
#define PVDEBUG_H

#include "pvconsole.h"

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* An area's own cursor (coluna 0: never opened) and the caller's console state saved at its opening. */
typedef struct ZDEPURA_ESTADO {
    int coluna;
    int linha;
    conio_window_info salvo;
} ZDEPURA_ESTADO;

/* The four operations of every family, on its area (first column, first line, width and height, 1-based,
   read at each call). codigo selects the attribute (0 to 17; any other 0x8F). */
#define ZDEPURA_FAMILIA(F)                                                        \
    extern int F##_x0;                                                            \
    extern int F##_y0;                                                            \
    extern int F##_colunas;                                                       \
    extern int F##_linhas;                                                        \
    void F##_ativa_depuracao(int codigo);                                         \
    void F##_desativa_depuracao(void);                                            \
    void F##_home(int codigo);                                                    \
    void F##_caracter(int codigo_hex, int codigo_texto, int caracter);            \
    void F##_separacao(int codigo, const char *texto);                            \
    void F##_sequencia(int codigo, const char *bytes, int tamanho);               \
    void F##_formata(int codigo, const char *formato, va_list args);              \
    void F##_print(int codigo, const char *formato, ...) __attribute__((format(printf, 2, 3)));

ZDEPURA_FAMILIA(zdepura0)
ZDEPURA_FAMILIA(zdepura1)
ZDEPURA_FAMILIA(zdepura2)
ZDEPURA_FAMILIA(zdepuraXY)

void zdepura_ativa(int codigo, int left, int top, int right, int bottom, ZDEPURA_ESTADO *estado);
void zdepura_desativa(ZDEPURA_ESTADO *estado);
void zdepura_muda_atributo(int codigo);
int zdepura_delay(int milissegundos);
const char *zdepura_descreve_errno(void);
/* The value in base 68, least significant digit first. */
char *zdepura_ultoa(unsigned valor, char *buffer, int, int);
const char *zdepura_descreve_ponteiro(unsigned valor);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVDEBUG_H */
