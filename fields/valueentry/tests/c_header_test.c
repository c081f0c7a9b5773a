/* A C caller of the public header: the width families declared by macro, compiled as C. */
#include "pvvalueentry.h"

int pvvalueentry_c_pree(BIN3 valor, const uint8_t *fins);

int pvvalueentry_c_pree(BIN3 valor, const uint8_t *fins)
{
    pree_janela = 0;
    return pree_3bfixo("C", 6, 2, valor, fins);
}
