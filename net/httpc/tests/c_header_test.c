/* A C caller of the public header: a context configured and described, compiled as C. */
#include "pvhttpc.h"

int pvhttpc_c_chamadas(void);

/* Returns the time-out a new context normalises to (3), or -1. */
int pvhttpc_c_chamadas(void)
{
    ZURL *z = NULL;
    STRDINAM *s = NULL;
    int timeout;
    if (ZURL_cria(&z, 1) != ZURL_OK) return -1;
    ZURL_guarda_url(z, "http://127.0.0.1/");
    ZURL_param_inteiro(z, "n", 1);
    if (STRDINAM_cria(&s) == 0) {
        ZURL_pega_efet_url(z, s);
        STRDINAM_destroi(s);
    }
    timeout = ZURL_pega_timeout(z);
    ZURL_ptr_destroi(&z);
    return timeout;
}
