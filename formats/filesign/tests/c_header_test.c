/* A C caller of the public header: a digest, a 4-byte cipher and a token, as C code would. */
#include "pvfilesign.h"

#include <string.h>

int pvfilesign_c_chamadas(unsigned char *md5, char *texto);

/* Returns 0 with the MD5 of "abc" in md5 (16 bytes) and a token's text read back in texto (80 bytes). */
int pvfilesign_c_chamadas(unsigned char *md5, char *texto)
{
    static const unsigned char chave[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    unsigned char quatro[4];
    unsigned char volta[4];
    char token[120];
    int rc;

    if ((rc = ZAD_004(md5, 16, "abc", 3)) != ZAD_OK)
        return rc;
    if (ZAD_013("1234", quatro, chave) != 1 || ZAD_014(quatro, volta, chave) != 1 || memcmp(volta, "1234", 4) != 0)
        return -1;
    if ((rc = ZCRIP64_000(token, (int)sizeof token, 1, "do C", chave)) != 0)
        return rc;
    return ZCRIP64_001(texto, 80, token, 1, chave);
}
