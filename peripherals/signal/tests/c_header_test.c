/* A C caller of the public header: a back end's whole life, compiled as C. */
#include "pvsignal.h"

int pvsignal_c_simulacao(void);

int pvsignal_c_simulacao(void)
{
    int ok = ZSINALIZ_iniciou(5) && ZSINALIZ_executou(5, ZSINALIZ_VERDE, ZSINALIZ_ACENDE) &&
             ZSINALIZ_cor_acesa(5, ZSINALIZ_VERDE) && ZSINALIZ_finalizou(5);
    ZSINALIZ_encerra(5);
    return ok;
}
