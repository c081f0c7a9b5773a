/* A C caller of the public header: frames a password and reads it back, as C code would. */
#include "pvpasswd.h"

#include <string.h>

int pvpasswd_c_ida_e_volta(char *volta);

/* Returns the length read back (the password into volta, 16 bytes), or -1. */
int pvpasswd_c_ida_e_volta(char *volta)
{
    static const unsigned char chave[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    unsigned char cifrado[16];
    int n = 0;

    if (ZSNH_007(6) != (int)sizeof cifrado || ZSNH_005("gerent", 6, cifrado, chave) != 1)
        return -1;
    if (ZSNH_006(cifrado, (int)sizeof cifrado, volta, &n, chave) != 1)
        return -1;
    volta[n] = '\0';
    return n;
}
