/* A C client of the public header: a static descriptor, a printf-style channel over LOGGEN_p_print, a dump. */
#include "pvlog.h"

#include <stdarg.h>

size_t pvlog_c_tamanho_descritor(void);
void pvlog_c_canal(void);

static char c_caminho[256] = "CLOG";

static LOGGEN_DEF c_def = {
    .nome = "CLOG",
    .path = c_caminho,
    .formato = 0x42,
    .modo_arquivo = LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_DATADO,
    .tamanho = 102400,
    .enchimento = 26,
    .dias_mantidos = 12,
    .dias_apagados = 10,
};

static void c_print(const char *formato, ...)
{
    va_list args;
    va_start(args, formato);
    LOGGEN_p_print(&c_def, formato, &args);
    va_end(args);
}

size_t pvlog_c_tamanho_descritor(void)
{
    return sizeof(LOGGEN_DEF);
}

/* Installs the channel, writes a mode line and a dump, and uninstalls it. */
void pvlog_c_canal(void)
{
    static const unsigned char dados[3] = {0x02, 0x41, 0x03};
    LOGGEN_instala(&c_def, 0);
    c_print("%s=%u.", "CLOG_modo", 48u);
    LOGGEN_opc_dump(&c_def, "tx:", NULL, dados, 3, 1);
    LOGGEN_desinstala(&c_def);
}
