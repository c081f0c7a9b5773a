/* A C caller of the public header: an argument handler of its own and the matchers, compiled as C. */
#include "pvargs.h"

int pvargs_c_tratador(char *palavra, void *a, void *b, int zero);
int pvargs_c_le(const char *caminho, int *velocidade);

/* Takes "VELOC=" into the int at a. */
int pvargs_c_tratador(char *palavra, void *a, void *b, int zero)
{
    (void)b;
    (void)zero;
    return TRATARG_pegou_int((int *)a, palavra, "VELOC=", TRATARG_MAIUSCULAS);
}

int pvargs_c_le(const char *caminho, int *velocidade)
{
    return TRATARG_le_arquivo(TRATARG_SO_PRIMEIRA, caminho, "REM", pvargs_c_tratador, velocidade, 0);
}
