/* A C caller of the public header: the records and the variadic entry, compiled as C. */
#include "pvfieldentry.h"

size_t pvfieldentry_c_tamanhos(void);
int pvfieldentry_c_preenche(void *valor, const uint8_t *fins);

size_t pvfieldentry_c_tamanhos(void)
{
    return sizeof(PARPREE) + sizeof(APLOBJET_PARAMETROS) + sizeof(MISTERBIN);
}

int pvfieldentry_c_preenche(void *valor, const uint8_t *fins)
{
    return APLOBJET_preenchef("C", 4, valor, fins, "s,c=1", 2);
}
