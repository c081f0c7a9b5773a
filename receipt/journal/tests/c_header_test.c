/* A C caller of the public header: the application's reading of one operation file, compiled as C. */
#include "pvjournal.h"

int pvjournal_c_conta(const void *dados, int tamanho);

static int conta_linha(const void *dados, int tamanho, void *usuario)
{
    (void)dados;
    (void)tamanho;
    ++*(int *)usuario;
    return 0;
}

static int so_linhas(int tipo, void *usuario)
{
    (void)usuario;
    return tipo == ZFDET_BLOCO_LINHA || tipo == ZFDET_BLOCO_EXPANDIDA;
}

/* The number of printed lines in an operation file's content. */
int pvjournal_c_conta(const void *dados, int tamanho)
{
    int linhas = 0;
    ZFDET_extraiu_decodificado(dados, tamanho, so_linhas, conta_linha, &linhas);
    return linhas;
}
