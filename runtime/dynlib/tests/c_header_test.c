/* A C caller of the public header, as a driver binds a vendor function: compiled as C. */
#include "pvdynlib.h"

#include <stddef.h>

int pvdynlib_c_soma(const char *arquivo, int a, int b, int *resultado);

/* Binds BIND_soma from the file and adds a and b with it; the binding result. */
int pvdynlib_c_soma(const char *arquivo, int a, int b, int *resultado)
{
    int (*soma)(int, int) = NULL;
    VARIASLB *ligacao = VARIASLB_cria(1, 1);
    int codigo;

    if (ligacao == NULL) return -1;
    codigo = VARIASLB_registra_biblioteca(ligacao, "V", arquivo);
    if (codigo == 0) codigo = VARIASLB_registra_funcao(ligacao, 0, "BIND_soma");
    if (codigo == 0) codigo = VARIASLB_pega_funcao(ligacao, 0, "V", &soma);
    if (codigo == 0) *resultado = soma(a, b);
    VARIASLB_destroi(ligacao);
    return codigo;
}
