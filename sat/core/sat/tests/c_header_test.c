/* A C caller of the public header. */
#include <stddef.h>

#include "pvsat.h"

int pvsat_c_consulta(void);

/* Runs ConsultarSAT through a command text on the process's context and splits its answer. */
int pvsat_c_consulta(void)
{
    STRDINAM *resposta = NULL;
    MRVSATRESP *r = NULL;
    MRVSATRESP_basico b;
    int rc = MRVSAT_processa_comando("5", &resposta, NULL);
    if (rc != 0) return rc;
    MRVSATRESP_cria(&r, STRDINAM_str(resposta));
    MRVSATRESP_extrai_basico(r, &b, 0);
    MRVSATRESP_destroi(r);
    STRDINAM_destroi(resposta);
    return b.EEEEE;
}
