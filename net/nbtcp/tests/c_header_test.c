/* The public header compiled as C. */
#include "pvnbtcp.h"

int pvnbtcp_c_cabecalho(void);

/* The configuration record read back as a C caller does; returns its last byte. */
int pvnbtcp_c_cabecalho(void)
{
    uint8_t conf[17];
    ZNETB_leconf(conf);
    return conf[16];
}
