/* The public header compiled as C. */
#include "pvtcpframe.h"

int pvtcpframe_c_cabecalho(void);

/* A record set up in C storage; returns what sending answers without a connection. */
int pvtcpframe_c_cabecalho(void)
{
    ZTAMTCP t;
    ZTAMTCP_cria(&t);
    return ZTAMTCP_so_envia(&t, "x", 1);
}
