/* A C caller of the public header. */
#include "pvsoaplog.h"

int pvsoaplog_c_escreve(void);

int pvsoaplog_c_escreve(void)
{
    return SOAPLOG_print("c", "ok %d", 1);
}
