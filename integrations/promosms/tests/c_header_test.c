/* A C caller of the public header: the amount passed by value, as C code passes it. */
#include "pvpromosms.h"

#include <string.h>

int pvpromosms_c_aplica(int *resultado, char *texto, const VALOR v);

int pvpromosms_c_aplica(int *resultado, char *texto, const VALOR v)
{
    PROMO_VALOR valor;

    memcpy(valor.valor, v, sizeof valor.valor);
    return PROMODANONE_aplicou(resultado, texto, 12, 3, 456789, valor, "");
}
