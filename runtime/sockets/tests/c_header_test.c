/* The public header compiled as C, with a record in C storage. */
#include "pvsockets.h"

int pvsockets_c_registro(void);

/* A record made ready and ended in static C storage; returns what a call without a socket answers. */
int pvsockets_c_registro(void)
{
    static unsigned char bytes[ZSQT_TAM_CTRL];
    ZSQT *z = (ZSQT *)bytes;
    unsigned char endereco[ZSQT_TAM_ENDER];
    int r;
    ZSQT_inicializa(z);
    ZSQT_inet_addr(endereco, "127.0.0.1", 1);
    r = ZSQT_envia_um_byte(z, 1);
    ZSQT_encerra(z);
    return r;
}
