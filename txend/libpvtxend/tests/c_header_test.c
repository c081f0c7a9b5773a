/* A C caller of the public header: a handle made, initialised for a type whose descriptor is fixed, its texts
   read, and freed, compiled as C. */
#include <string.h>

#include "pvtxend.h"

int pvtxend_c_chamadas(void);

/* 0 when the SYSPARKING context gives its descriptor, has nothing to show yet and frees its block. */
int pvtxend_c_chamadas(void)
{
    ZFIMTRN_HANDLE h;
    char descritor[64];
    int32_t timeout = -1;
    ZFIMTRN_cria(&h);
    if (ZFIMTRN_inicializou(&h, 22, descritor, (int)sizeof descritor) != 1) return 1;
    if (strcmp(descritor, "|1|ESTACIONAMENTO  0713010000|") != 0) return 2;
    if (ZFIMTRN_aponta_texto_exibicao(&h, &timeout) != NULL || timeout != -1) return 3;
    if (h.ctx->tratamento != 22 || ZFIMTRN_pega_resultado(&h) != 0) return 4;
    ZFIMTRN_destroi(&h);
    return h.ctx == NULL && h.tam == 0 ? 0 : 5;
}
