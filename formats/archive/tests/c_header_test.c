/* A C caller of the public header: its records and callback type, compiled as C. */
#include "pvarchive.h"

size_t pvarchive_c_tamanho_info(void);
int pvarchive_c_lista(const char *arquivo);

size_t pvarchive_c_tamanho_info(void)
{
    return sizeof(ZZIP_INFO);
}

static void conta(const ZZIP_INFO *info, void *contexto)
{
    (void)info;
    ++*(int *)contexto;
}

/* Files in the archive, or the negated result of the listing. */
int pvarchive_c_lista(const char *arquivo)
{
    int arquivos = 0;
    const int resultado = ZZIP_unzip_arq(arquivo, NULL, ZZIP_FLAG_CALLBACK | ZZIP_FLAG_NAO_GRAVA, conta, &arquivos);
    return resultado != 0 ? -resultado : arquivos;
}
