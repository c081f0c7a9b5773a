/* The public header compiled as C. */
#include "pvtcp.h"

int pvtcp_c_cabecalho(void);

/* A description of the station sessions, as a C caller gets it; returns its first character. */
int pvtcp_c_cabecalho(void)
{
    ZTCP_HSESSAO h;
    h.id = 0;
    h.slot = 0;
    (void)h;
    return ZTCP_descreve_sessao(&ZTCPZ_definsessao)[0];
}
