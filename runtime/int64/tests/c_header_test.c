/* A C caller of the public header, compiled as C. */
#include "pvint64.h"

const char *pvint64_c_texto(char *out);

const char *pvint64_c_texto(char *out)
{
    return z64toa(atoz64("-4294967297"), out);
}
