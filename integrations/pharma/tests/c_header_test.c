/* The public header compiled as C. */
#include "pvpharma.h"

int pvpharma_c_cabecalho(void);

/* The type rule from C. */
int pvpharma_c_cabecalho(void)
{
    return ZFARMACO_pega_tipo(1, 15) * 10 + ZFARMACO_pega_tipo(1, 14);
}
