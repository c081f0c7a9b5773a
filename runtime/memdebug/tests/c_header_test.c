/* A C caller of the public header. */
#include "pvmemdebug.h"

int pvmemdebug_c_olha(char *out, int n);

int pvmemdebug_c_olha(char *out, int n)
{
    return ZDEPUMEM_statm_alterou(out, n);
}
