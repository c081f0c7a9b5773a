/* A C caller of the public header: signs a file with the signing hook's form, as C code would. */
#include "pvtapesign.h"

int pvtapesign_c_assina(const char *entrada, const char *saida);

/* Returns what ZRFD_gera_assinatura returns, after a line of the log channel. */
int pvtapesign_c_assina(const char *entrada, const char *saida)
{
    ZRFD_log_print("assinando %s", entrada);
    return ZRFD_gera_assinatura(entrada, saida);
}
