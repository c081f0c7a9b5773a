/* A C caller of the public header: the installation's prefix and a call refused before anything is sent,
   compiled as C. */
#include <string.h>

#include "pvbackoffice1.h"

int pvbackoffice1_c_chamadas(void);

/* 0 when the prefix is that of the default installation and a null handle address is refused. */
int pvbackoffice1_c_chamadas(void)
{
    char prefixo[8];
    ZXML resposta = NULL;
    PDVJQWS_log_opcoes = 0;
    if (strcmp(PDVJQWS_prefixo_cfg(prefixo, (int)sizeof prefixo), "JQWS") != 0) return 1;
    return PDVJQWS_cancela_NF(1, 2, NULL, &resposta) == PDVJQWS_ARGUMENTO_INVALIDO ? 0 : 2;
}
