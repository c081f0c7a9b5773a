/* A C caller of the public header: the window record and a few edits, compiled as C. */
#include "pvformat.h"

size_t pvformat_c_tamanho_janela(void);
int pvformat_c_chamadas(char *numero, char *data, char *preload);

size_t pvformat_c_tamanho_janela(void)
{
    return sizeof(JANELA);
}

/* Edits 1234.5, the date 15 June 2021 and a preloaded amount; returns the day number of 1 January 1981. */
int pvformat_c_chamadas(char *numero, char *data, char *preload)
{
    JANELA janela;
    double v = 1234.5;

    Zformdoub(numero, "1234.50");
    Zformdata(data, "150621");
    _form_doubi(&janela, &v, 1);
    Zformchar(preload, janela.pre_carregado);
    return Zdias(10181L);
}
