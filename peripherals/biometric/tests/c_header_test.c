/* A C caller of the public header: the template record and a context's life, compiled as C. */
#include "pvbiometric.h"

int pvbiometric_c_salva(char *registro);
int pvbiometric_c_sem_sdk(void);

int pvbiometric_c_salva(char *registro)
{
    static const char dados[3] = {'a', 'b', 'c'};
    return BIOMTMPL_salva(registro, dados, sizeof dados, ZBIOM_TIPO_CIS);
}

int pvbiometric_c_sem_sdk(void)
{
    ZBIOM_contexto *c = 0;
    return ZBIOM_cria(&c);
}
