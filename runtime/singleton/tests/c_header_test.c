/* A C caller of the public header, compiled as C. */
#include "pvsingleton.h"

int pvsingleton_c_uma_vez(const char *path);

/* Takes the guard twice and lets it go; returns how many times it was granted. */
int pvsingleton_c_uma_vez(const char *path)
{
    int vezes = DUPLEXEC_arq_pode_executar(path);
    vezes += DUPLEXEC_arq_pode_executar(path);
    DUPLEXEC_arq_termina();
    return vezes;
}
