/* The public header compiled as C. */
#include "pvfilesrv.h"

int pvfilesrv_c_cabecalho(void);

/* A handle without a server, as C sees it; returns what sending answers. */
int pvfilesrv_c_cabecalho(void)
{
    SRVARQ h;
    h.estado = 0;
    h.tamanho = 0;
    return SRVARQ_envia_arquivo(&h, "x");
}
