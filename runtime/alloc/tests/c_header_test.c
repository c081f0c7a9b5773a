/* A C caller of the public header: a typed pointer variable as the holder, compiled as C. */
#include "pvalloc.h"

int pvalloc_c_usa(void);

/* Allocates a work buffer twice and frees it; returns 1 when the second call kept the block. */
int pvalloc_c_usa(void)
{
    static char *buffer;
    char *primeiro;
    int mantido;

    if (!ZALLOC_alocou(&buffer, 64))
        return 0;
    primeiro = buffer;
    mantido = ZALLOC_alocou(&buffer, 128) == 1 && buffer == primeiro;
    ZALLOC_libera(&buffer);
    return mantido && buffer == 0;
}
