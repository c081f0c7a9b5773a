/* A C caller of the public header: its record and a few calls, compiled as C. */
#include "pvconsole.h"

int pvconsole_c_atributo(void);

int pvconsole_c_atributo(void)
{
    conio_window_info info;
    textattr(CONIO_AZUL * 16 + 15);
    return gettextinfo(&info) + (int)sizeof info;
}
