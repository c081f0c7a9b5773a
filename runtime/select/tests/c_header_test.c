/* A C caller of the public header: the record's size and a set built and queried, compiled as C. */
#include "pvselect.h"

size_t pvselect_c_tamanho(void);
int pvselect_c_monta(ZSELECT *sel, int descritor);

size_t pvselect_c_tamanho(void)
{
    return sizeof(ZSELECT);
}

/* Puts the descriptor in the read and write sets and asks for it in all three. */
int pvselect_c_monta(ZSELECT *sel, int descritor)
{
    ZSELECT_zera(sel);
    ZSELECT_inclui(sel, descritor, ZSELECT_LEITURA | ZSELECT_ESCRITA);
    return ZSELECT_pendente(sel, descritor, ZSELECT_LEITURA | ZSELECT_ESCRITA | ZSELECT_ERRO);
}
