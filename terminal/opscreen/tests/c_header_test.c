/* A C caller of the public header: its records and a few calls, compiled as C. */
#include "pvopscreen.h"

int pvopscreen_c_tamanhos(void);

int pvopscreen_c_tamanhos(void)
{
    KIGZSELEC s;
    return (int)(sizeof(KIGZ_APRESENT) + sizeof s + sizeof ZIG_ssaver_def) + KIGZSELEC_veio(&s);
}
