/* A C caller of the public header: the hook pointer and a field written, compiled as C. */
#include <stddef.h>

#include "pvcheque.h"

static void gancho_c(void)
{
}

char *pvcheque_c_campo(char *buffer);

char *pvcheque_c_campo(char *buffer)
{
    char *cursor = buffer;
    CHEQUE_pf_escalador = gancho_c;
    *CHEQUE_aponta_pf_escalador() = NULL;
    return IMPCHEQUE_insere_campo(&cursor, "12", IMPCHEQUE_ZEROS | IMPCHEQUE_DIREITA, 4, 0);
}
