/* A C caller of the public header: a context of its own, one record written and read back. */
#include <string.h>

#include "pvtabfile.h"

int pvtabfile_c_grava_e_le(char *lido);

int pvtabfile_c_grava_e_le(char *lido)
{
    TABARQ_CONTEXTO ctx;
    int resultado;
    memset(&ctx, 0, sizeof ctx);
    memcpy(ctx.prefixo, "CTX", 4);
    memcpy(ctx.sufixo, ".TAB", 5);
    resultado = TABARQ_c_grava(&ctx, 1, 0, "linha", 6);
    if (resultado == 0) {
        resultado = TABARQ_c_le(&ctx, 1, 0, lido, 6);
    }
    TABARQ_c_encerra(&ctx);
    return resultado;
}
