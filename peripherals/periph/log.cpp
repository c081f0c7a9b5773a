// The layer's log channel "PERIFPDV": dated files in "LOGPERIF", installed by the first line.
#include <cstdarg>

#include "periph_internal.h"
#include "pvlog.h"

namespace {

LOGGEN_DEF g_log = {
    "PERIFPDV",  // name
    "LOGPERIF",  // path
    nullptr,     // tag
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,
    307200,  // size
    0x1A,    // filler
    6,       // days kept
    5,       // older days deleted
    nullptr,
    0,
    0,
    0,
};

bool g_instalado = false;

}  // namespace

extern "C" {

int PERIFPDVLOG_instalado(void) {
    if (!g_instalado) {
        LOGGEN_instala(&g_log, 0);
        g_instalado = true;
    }
    return 1;
}

int PERIFPDVLOG_print(const char *formato, ...) {
    PERIFPDVLOG_instalado();
    va_list args;
    va_start(args, formato);
    const int r = LOGGEN_p_print(&g_log, formato, &args);
    va_end(args);
    return r;
}

int PERIFPDVLOG_log_zipa(struct ZZIP_SESSAO **sessao) {
    if (!g_instalado) return 0;
    return LOGGEN_zipa(&g_log, sessao);
}

void PERIFPDVLOG_termina(void) {
    if (!g_instalado) return;
    LOGGEN_desinstala(&g_log);
    g_instalado = false;
}

}  // extern "C"
