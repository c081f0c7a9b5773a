/* libpvwintable: points the keyboard entry at a window table of the caller's own. */
#ifndef PVWINTABLE_H
#define PVWINTABLE_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The window record of the keyboard entry (pvformat.h). */
struct JANELA;

/* The window table in force and its number of windows; defined by libpventry. */
extern struct JANELA *_JAN;
extern int _maxjan;

/* Makes the count windows at tabela the window table; 1 when done, 0 (nothing changed) for a NULL table or a
   count below 1. */
int ZZjump(struct JANELA *tabela, int quantidade);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVWINTABLE_H */
