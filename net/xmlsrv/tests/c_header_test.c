/* The public header compiled as C. */
#include "pvxmlsrv.h"

int pvxmlsrv_c_cabecalho(void);

/* The root element's name as C sees it; returns its first character. */
int pvxmlsrv_c_cabecalho(void)
{
    SRVXML_EVENTO ev;
    ev.tipo = 1;
    (void)ev;
    return SRVXML_node_root()[0];
}
