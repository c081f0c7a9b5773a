/* A C caller of the public header. */
#include "pvsat_log.h"

void pvsat_log_c_escreve(void);

/* One line with a tag, one without, and a text dump. */
void pvsat_log_c_escreve(void)
{
    ZSATLOG_print("C", "%s()=%d.", "ConsultarSAT", 0);
    ZSATLOG_print(0, "sem tag");
    ZSATLOG_txt_dump("C", "tx", "ab", 2);
}
