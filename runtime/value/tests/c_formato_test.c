/* A C caller of the printing and scanning interface: variadic calls and the shared argument cursor. */
#include "pvvalue.h"

#include <string.h>

int pvvalue_c_cursor(char *saida, const char *primeiro, const char *segundo, ...);
int pvvalue_c_le(const char *entrada, int *numero, char *texto);

static char *g_saida;
static const char *g_entrada;
static size_t g_pos;

static int guarda(int carac)
{
    *g_saida++ = (char)carac;
    *g_saida = '\0';
    return 0;
}

/* Formats primeiro and then segundo from one argument list: the second starts where the first stopped. */
int pvvalue_c_cursor(char *saida, const char *primeiro, const char *segundo, ...)
{
    va_list ap;
    int n;
    g_saida = saida;
    *g_saida = '\0';
    va_start(ap, segundo);
    n = VALORM_p_format(guarda, primeiro, &ap);
    n += VALORM_p_format(guarda, segundo, &ap);
    va_end(ap);
    return n;
}

static int le(int devolve)
{
    if (devolve) {
        if (g_pos == 0) return -1;
        --g_pos;
        return 0;
    }
    if (g_entrada[g_pos] == '\0') return -1;
    return (unsigned char)g_entrada[g_pos++];
}

int pvvalue_c_le(const char *entrada, int *numero, char *texto)
{
    void *objetos[3];
    objetos[0] = numero;
    objetos[1] = texto;
    objetos[2] = NULL;
    g_entrada = entrada;
    g_pos = 0;
    return scanfmt(le, "%d %s", objetos);
}
