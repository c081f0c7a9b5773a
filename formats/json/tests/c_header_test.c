/* A C caller of the public header: builds, prints, parses and queues a small tree, compiled as C. */
#include "pvjson.h"

#include <stdlib.h>
#include <string.h>

size_t pvjson_c_tamanho_no(void);
int pvjson_c_ida_e_volta(void);

size_t pvjson_c_tamanho_no(void)
{
    return sizeof(ZJSON);
}

/* 1 when {"venda":[-5,"x"]} survives printing, parsing and a pass through a queue. */
int pvjson_c_ida_e_volta(void)
{
    ZJSON *objeto = ZJSON_cria_um(ZJSON_TIPO_OBJETO);
    ZJSON *lista = ZJSON_cria_um(ZJSON_TIPO_ARRAY);
    ZJSON *lido;
    ZJSON *da_fila;
    FILAJSON *fila = FILAJSON_cria(1);
    char *texto;
    char *de_novo;
    int ok;

    ZJSON_adiciona_a_array(lista, ZJSON_cria_inteiro(-5));
    ZJSON_adiciona_a_array(lista, ZJSON_cria_String("x"));
    ZJSON_adiciona_item(objeto, "venda", lista);
    texto = ZJSON_print(objeto, 0);
    lido = ZJSON_parse_string(texto);
    FILAJSON_poe(fila, lido);
    da_fila = FILAJSON_proximo(fila);
    de_novo = ZJSON_print(da_fila, 0);
    ok = texto != NULL && de_novo != NULL && strcmp(texto, "{\"venda\":[-5,\"x\"]}") == 0 &&
         strcmp(texto, de_novo) == 0;
    ZJSON_free(texto);
    ZJSON_free(de_novo);
    ZJSON_destroi(objeto);
    ZJSON_destroi(lido);
    ZJSON_destroi(da_fila);
    FILAJSON_destroi(fila);
    return ok;
}
