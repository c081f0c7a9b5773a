/* A C caller of the public header. */
#include "pvdebuglog.h"

int pvdebuglog_c_escreve(void);

/* One untimed line with a tag and a number. */
int pvdebuglog_c_escreve(void)
{
    return ZDEPULOG_print0("c", 1, 0, "%s\n", "ok");
}
