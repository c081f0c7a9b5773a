/* A C caller of the public header, as the application forwards an action: compiled as C. */
#include "pvlossfwd.h"

#include <stddef.h>

int pvlossfwd_c_abre_caixa(int caixa);

/* Forwards the opening of the cash register of the checkout; the forwarder's result. */
int pvlossfwd_c_abre_caixa(int caixa)
{
    ZJSON *cabecalho = ZJSON_cria_um(ZJSON_TIPO_OBJETO);
    ZJSON *argumento = ZJSON_cria_um(ZJSON_TIPO_OBJETO);
    if (cabecalho != NULL) ZJSON_adiciona_item(cabecalho, "NumPDV", ZJSON_cria_inteiro(caixa));
    return ZPPERDAS_trata_e_envia_acao(cabecalho, ZPPERDAS_ACAO_ABERT_CAIXA, 0, argumento);
}
