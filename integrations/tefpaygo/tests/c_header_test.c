/* The public header compiled as C. */
#include "pvtefpaygo.h"

int pvtefpaygo_c_cabecalho(void);

/* A context made and ended from C; what a session start without a connection answers. */
int pvtefpaygo_c_cabecalho(void)
{
    ZPAYGO_contexto *c = 0;
    int r;
    if (ZPAYGO_Inicializar(&c, 1, 0) != ZPAYGO_OK) return -1;
    r = ZPAYGO_IniciarSessao(c, 1);
    ZPAYGO_Terminar(&c);
    return c == 0 ? r : -1;
}
