/* A C caller of the public header: the tables and a few calls, compiled as C. */
#include "pvfloat.h"

int pvfloat_c_chamadas(char *texto);

/* Parses 1.5, doubles it through the table's 2.0 and writes it with two decimals; returns the comparison
   of the result with the table's 3.0. */
int pvfloat_c_chamadas(char *texto)
{
    double v, dobro;
    const double *digitos = _dz_aponta_digitos();

    _dz_atof(&v, "1.5");
    _dz_op_vezes(&dobro, &v, &digitos[2]);
    _dz_ftoa(&dobro, texto, 2, PVFLOAT_FIXO);
    return _dz_compara(&dobro, &_dz_digitos[3]);
}
