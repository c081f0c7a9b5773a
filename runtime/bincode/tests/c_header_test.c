/* A C caller of the public header, compiled as C. */
#include "pvbincode.h"

int pvbincode_c_ida_e_volta(char *texto, unsigned char *lido);

/* Writes two bytes as text and reads them back. */
int pvbincode_c_ida_e_volta(char *texto, unsigned char *lido)
{
    const unsigned char dados[2] = {1, 2};
    CODIFBIN_codifica(texto, dados, 2, NULL);
    return CODIFBIN_extraiu(lido, 2, texto, CODIFBIN_PREFIXO);
}
