/* A C caller of the public header: a handle made, initialised for NEPOS, its block of this build's size, and
   freed, compiled as C. */
#include <string.h>

#include "pvtxend1.h"

int pvtxend1_c_chamadas(void);

/* 0 when the NEPOS context gives its descriptor and the handle records this build's block. */
int pvtxend1_c_chamadas(void)
{
    ZFIMTRN_HANDLE h;
    char descritor[64];
    ZFIMTRN_cria(&h);
    if (ZFIMTRN_inicializou(&h, 2, descritor, (int)sizeof descritor) != 1) return 1;
    if (strcmp(descritor, "|1|ESTACIONAMENTO  0730010000|") != 0) return 2;
    if (h.tam != sizeof(ZFIMTRN_CTX) || h.ctx->tratamento != 2) return 3;
    ZFIMTRN_destroi(&h);
    return h.ctx == NULL ? 0 : 4;
}
