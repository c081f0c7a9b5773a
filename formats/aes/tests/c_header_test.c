/* A C caller of the public header: encrypts and decrypts a short text, as C code would. */
#include "pvaes.h"

#include <string.h>

int pvaes_c_ida_e_volta(char *volta);

/* Returns the plain length read back (the text into volta, 16 bytes), or -1. */
int pvaes_c_ida_e_volta(char *volta)
{
    static const unsigned char chave[ZCRIPAAA_TAM_CHAVE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    static const unsigned char iv[ZCRIPAAA_TAM_BLOCO] = {0};
    unsigned char cifrado[16];
    int n = 5;

    if (ZCRIPAAA_010(n) != (int)sizeof cifrado || ZCRIPAAA_008(cifrado, "texto", &n, chave, iv) != 0)
        return -1;
    if (ZCRIPAAA_009(volta, cifrado, &n, chave, iv) != 0)
        return -1;
    volta[n] = '\0';
    return n;
}
