/* A C caller of the public header: a VALOR4M edited and converted to a VALOR, compiled as C. */
#include "pvvalue4.h"

int pvvalue4_c_chamadas(char *editado);

/* Edits 1.2345 and returns the units of its VALOR (cut to two decimals). */
int pvvalue4_c_chamadas(char *editado)
{
    VALOR4M v;
    VALOR m;
    int32_t resto = 0;

    VALOR4M_atov(v, "1.2345");
    VALOR4M_edita(editado, v);
    VALOR4M_para_VALORM(m, v);
    VALOR4M_div_long(m, &resto, m, 1);
    return (int)m[0];
}
