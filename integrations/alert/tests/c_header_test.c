/* The public header compiled as C: the event record and its two views. */
#include "pvalert.h"

#include <string.h>

int pvalert_c_cabecalho(void);

/* A payment record filled from C; what the payment event answers with PDV 0 (1), plus the record's size. */
int pvalert_c_cabecalho(void)
{
    ZPALERT_evento ev;
    memset(&ev, 0, sizeof ev);
    ev.u.pagamento.tipo = ZPALERT_PAGAMENTO_VIGIADO;
    strcpy(ev.u.pagamento.texto, "CARTAO");
    return ZPALERT_RealizacaoDoPagamento(&ev) * 1000 + (int)sizeof ev;
}
