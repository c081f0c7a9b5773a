/* A C caller of the public header: its records and a few calls, compiled as C. */
#include "pvfields.h"

int pvfields_c_chamadas(char *data, char *codigo, char *quantidade);

/* Edits a date, packs and reads back a code and a wide quantity; returns the CPF check. */
int pvfields_c_chamadas(char *data, char *codigo, char *quantidade)
{
    DATAC d;
    CODALF05 c;
    BINQ16 q;
    char cpf[] = "52998224725";

    DATAC_fmt_monta(d, DATAC_FORMATO_BITS, 5, 3, 2021);
    DATAC_edita4(data, d);
    CODALF05_opc_atob(c, "ab-1", 0);
    CODALF05_btoa(codigo, c);
    BINQ16_atob(q, "123456789012345678901234");
    BINQ16_btoa(quantidade, q);
    return ZALGORITM_valida_CPF(cpf, 0);
}
