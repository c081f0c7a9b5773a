/* A C caller of the public header: it compiles as C and takes the table switch by address. */
#include "pvwintable.h"

int (*pvwintable_c_troca(void))(struct JANELA *, int);

int (*pvwintable_c_troca(void))(struct JANELA *, int)
{
    return ZZjump;
}
