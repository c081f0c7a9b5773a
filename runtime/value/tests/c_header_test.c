/* A C caller of the public header: its typedefs, the format record and a few calls, compiled as C. */
#include "pvvalue.h"

size_t pvvalue_c_tamanho_registro(void);
int pvvalue_c_chamadas(char *edicao, char *inteiro);

size_t pvvalue_c_tamanho_registro(void)
{
    return sizeof(ZFORMDEF);
}

/* Edits -1234.5 and writes 70000 read through a 3-byte field; returns the sign of the amount. */
int pvvalue_c_chamadas(char *edicao, char *inteiro)
{
    VALOR v;
    BIN3 pequeno;
    BIN8 largo;
    ZFORMDEF *anterior = _ptrformato;

    Zformdef(&ZZdefform);
    _VALOR_atov(v, "-1234.5");
    _VALOR_edita(edicao, v);
    _ato3(pequeno, "70000");
    _3to8(largo, pequeno);
    _8toa(inteiro, largo);
    Zformdef(anterior);
    return _VALOR_se_zero(v);
}
