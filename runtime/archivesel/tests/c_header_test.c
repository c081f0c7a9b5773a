/* A C caller of the public header, compiled as C. */
#include "pvarchivesel.h"

int pvarchivesel_c_nivel(void);

/* The compression level of the selected library, or the negated result. */
int pvarchivesel_c_nivel(void)
{
    char texto[4];
    const int resultado = ZZIPx_param_get(0, texto, (int)sizeof texto);
    return resultado != 0 ? -resultado : texto[0] - '0';
}
