/* Stand-in library for binding tests: plain functions, a symbol that resolves to null and, in the lazy
   variant, a call to a function that no library defines. */
#ifndef BIND_VALOR
#define BIND_VALOR 1
#endif

int BIND_valor(void);
int BIND_soma(int a, int b);
void BIND_nulo(void);

int BIND_valor(void) { return BIND_VALOR; }

int BIND_soma(int a, int b) { return a + b; }

/* An indirect function whose resolver answers null: the loader finds the symbol and gives a null address. */
static void (*resolve_nulo(void))(void) { return 0; }
void BIND_nulo(void) __attribute__((ifunc("resolve_nulo")));

#ifdef BIND_LAZY
void BIND_inexistente(void);
void BIND_chama_inexistente(void);
void BIND_chama_inexistente(void) { BIND_inexistente(); }
#endif
