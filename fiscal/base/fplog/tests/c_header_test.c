/* A C caller of the public header. */
#include <string.h>

#include "pvfplog.h"

void pvfplog_c_escreve(const char *pasta);

/* Writes one line and a dump into the log under pasta. */
void pvfplog_c_escreve(const char *pasta)
{
    strcpy(ECFLOG_path, pasta);
    ECFLOG_modo = 0x30;
    ECFLOG_print("abre()=%d.", 0);
    ECFLOG_dump("d", "ab", 2);
    ECFLOG_fecha();
}
