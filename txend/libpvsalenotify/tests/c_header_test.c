/* A C caller of the public header: the XML helpers writing a document from a table, compiled as C. */
#include "pvsalenotify.h"

int pvsalenotify_c_chamadas(void);

/* 0 when a RETORNO with one element is written and closed, and a null handle is refused. */
int pvsalenotify_c_chamadas(void)
{
    ZXML documento = NULL;
    const ZNOTFTRN_ITEM_MONTA itens[] = {{1, "CODIGO", "0"}};
    ZNOTFTRN_TAB_MONTA tabela;
    int rc;
    tabela.quantidade = 1;
    tabela.itens = itens;
    rc = ZNOTFTRN_inicia_montagem_XML(&documento, "RETORNO");
    if (rc == 0) rc = ZNOTFTRN_monta_XML(&documento, &tabela);
    if (rc == 0) rc = ZNOTFTRN_fecha_montagem_XML(&documento);
    ZXML_descarta(&documento);
    if (rc != 0) return rc;
    return ZNOTFTRN_executa(NULL, &documento) == ZNOTFTRN_ARGUMENTO_NULO ? 0 : 1;
}
