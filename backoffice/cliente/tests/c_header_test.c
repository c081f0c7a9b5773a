/* A C caller of the public header: the installation's names and a call without any server, compiled as C. */
#include <string.h>

#include "pvbackoffice.h"

int pvbackoffice_c_chamadas(void);

/* 0 when the names are those of the default installation and a null text is refused. */
int pvbackoffice_c_chamadas(void)
{
    char nome[16];
    char prefixo[8];
    ZXML resposta = NULL;
    int rc;
    PDVJQWS_log_opcoes = 0;
    if (strcmp(PDVJQWS_nome_cfg(nome, (int)sizeof nome, 8, 1), "JQWS0801.CFG") != 0) return 1;
    if (strcmp(PDVJQWS_prefixo_cfg(prefixo, (int)sizeof prefixo), "JQWS") != 0) return 2;
    rc = PDVJQWS_recupmov(1, 2, &resposta, 1, 2, NULL, "1");
    ZXML_descarta(&resposta);
    return rc == PDVJQWS_ARGUMENTO_INVALIDO ? 0 : 3;
}
