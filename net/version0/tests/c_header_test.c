/* A C caller of the public header: counts the process-wide list, compiled as C. */
#include "pvversion0.h"

#include <stddef.h>

int pvversion0_c_conta_global(void);

int pvversion0_c_conta_global(void)
{
    return ZVERSGLOB_percorre(NULL, NULL);
}
