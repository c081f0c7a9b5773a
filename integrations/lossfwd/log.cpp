// The log channel "ZPPERDAS": installed on its first line, gated by the option bits of "OPCOES_LOG".
#include <cstdarg>

#include "lossfwd_internal.h"

namespace lossfwd {

namespace {

// Dated, one file a day in "LGPERDAS" under the log base directory, appended to and closed after every record;
// the last 6 days kept and the 5 before them deleted.
LOGGEN_DEF g_log = {
    "ZPPERDAS",  // name
    "LGPERDAS",  // path
    nullptr,     // tag
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,
    307200,  // size
    26,      // filler
    6,       // days kept
    5,       // older days deleted
    nullptr,
    0,
    0,
    0,
};

bool g_instalado = false;
int g_opcoes = 0;

}  // namespace

int opcoes_log() { return g_opcoes; }
void muda_opcoes_log(int opcoes) { g_opcoes = opcoes; }

LOGGEN_DEF *canal_log() {
    if (!g_instalado) {
        LOGGEN_instala(&g_log, 0);
        g_instalado = true;
    }
    return &g_log;
}

void log_se(int bits, const char *formato, ...) {
    if ((g_opcoes & bits) == 0) return;
    va_list args;
    va_start(args, formato);
    LOGGEN_p_print(canal_log(), formato, &args);
    va_end(args);
}

void log_sempre(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    LOGGEN_p_print(canal_log(), formato, &args);
    va_end(args);
}

void desinstala_log() {
    if (!g_instalado) return;
    LOGGEN_desinstala(&g_log);
    g_instalado = false;
}

}  // namespace lossfwd
