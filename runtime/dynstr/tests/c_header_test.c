/* A C caller of the public header: the record and a few calls, compiled as C. */
#include "pvdynstr.h"

int pvdynstr_c_chamadas(char *saida, int tamanho);

/* Writes "n=7;ab" into saida (tamanho bytes); returns the string's length or -1. */
int pvdynstr_c_chamadas(char *saida, int tamanho)
{
    STRDINAM *s = NULL;
    int n;
    if (STRDINAM_cria_printf(&s, "n=%d;", 7) != STRDINAM_OK) return -1;
    STRDINAM_putc(s, 'a');
    STRDINAM_puts(s, "b");
    n = STRDINAM_tam(s);
    if (n >= tamanho) n = tamanho - 1;
    STRDINAM_get_bloco(s, saida, (unsigned)n);
    saida[n] = '\0';
    STRDINAM_destroi(s);
    return n;
}
