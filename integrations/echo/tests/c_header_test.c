/* The public header compiled as C. */
#include "pvecho.h"

int pvecho_c_cabecalho(void);

/* The test without an address, from C. */
int pvecho_c_cabecalho(void)
{
    ECOMRVT_escalador nenhum = 0;
    return ECOMRVT_testa(0, 0, nenhum);
}
