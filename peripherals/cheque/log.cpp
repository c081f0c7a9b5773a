// The log channel IMPCHQ: dated files in "LOGCHQ", installed by the first line.
#include <cstdarg>

#include "cheque_internal.h"
#include "pvcheque.h"
#include "pvlog.h"

namespace {

LOGGEN_DEF g_log = {
    "IMPCHQ",  // name
    "LOGCHQ",  // path
    nullptr,   // tag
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

namespace cheque {

void log(const char *formato, ...) {
    IMPCHEQUELOG_instalado();
    va_list args;
    va_start(args, formato);
    LOGGEN_p_print(&g_log, formato, &args);
    va_end(args);
}

}  // namespace cheque

extern "C" {

int IMPCHEQUELOG_instalado(void) {
    if (!g_instalado) {
        LOGGEN_instala(&g_log, 0);
        g_instalado = true;
    }
    return 1;
}

int IMPCHEQUELOG_print(const char *formato, ...) {
    IMPCHEQUELOG_instalado();
    va_list args;
    va_start(args, formato);
    const int r = LOGGEN_p_print(&g_log, formato, &args);
    va_end(args);
    return r;
}

int IMPCHEQUELOG_log_zipa(struct ZZIP_SESSAO **sessao) {
    IMPCHEQUELOG_instalado();
    return LOGGEN_zipa(&g_log, sessao);
}

void IMPCHEQUELOG_termina(void) {
    if (!g_instalado) return;
    LOGGEN_desinstala(&g_log);
    g_instalado = false;
}

}  // extern "C"
