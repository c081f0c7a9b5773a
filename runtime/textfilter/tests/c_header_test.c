/* A C caller of the public header: a filter from a definition applied to one line. */
#include "pvtextfilter.h"

int pvtextfilter_c_aplica(char *linha, int tamanho);

/* Writes OK at column 7 of a line that begins with "ab", taking the gap from a line of blanks. */
int pvtextfilter_c_aplica(char *linha, int tamanho)
{
    FILTXT4 filtro;
    int aplicou;

    if (!FILTXT4_pegou_definicao(&filtro, "C= 1 'AB' 7 'OK'"))
        return -1;
    aplicou = FILTXT4_processa(&filtro, linha, 0, tamanho, "          ");
    FILTXT4_destroi(&filtro);
    return aplicou;
}
