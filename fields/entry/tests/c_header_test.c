/* A C caller of the public header: its types and a few calls, compiled as C. */
#include "pventry.h"

size_t pventry_c_tamanho_janela(void);
long pventry_c_entrada(const uint8_t *fins);

size_t pventry_c_tamanho_janela(void)
{
    return sizeof(JANELA);
}

long pventry_c_entrada(const uint8_t *fins)
{
    ZLEITOR leitor = ZZentra(0, 0, 0);
    (void)leitor;
    return Zint(0, "C", 3, fins);
}
