/* A C caller of the public header: makes a PIN with its length letter and reads it back, as C code would. */
#include "pvpromocode.h"

#include <string.h>

int pvpromocode_c_ida_e_volta(char *numero);

/* Returns 0 with the number read back in numero (PINCZ_TAM_NUMERO bytes), or the failing code. */
int pvpromocode_c_ida_e_volta(char *numero)
{
    static const char chave[] = "17279655951921914625";
    char pin[2 + PINCZ_TAM_PIN] = "AB";
    int rc = PINCZ_EXTR_gera(pin + 2, "1234567890123456780", chave, PINCZ_FLAG_LETRA_TAMANHO);

    if (rc != PINCZ_OK)
        return rc;
    return PINCZ_EXTR_extrai(numero, pin, 0, chave, PINCZ_FLAG_LETRA_TAMANHO);
}
