// The log channel LGRFID: dated files in "LGRFID", installed by the first line and uninstalled at exit; the level
// bits of "nivel_log" choose the lines.
#include <cstdarg>
#include <cstdlib>

#include "pvlog.h"
#include "rfid_internal.h"

namespace rfid {

namespace {

LOGGEN_DEF g_log = {
    "LGRFID",  // name
    "LGRFID",  // path
    nullptr,   // tag
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,
    102400,  // size
    0x1A,    // filler
    12,      // days kept
    10,      // older days deleted
    nullptr,
    0,
    0,
    0,
};

bool g_instalado = false;
int g_nivel = 1;

void desinstala() {
    if (g_instalado) LOGGEN_desinstala(&g_log);
    g_instalado = false;
}

}  // namespace

void nivel_log(int nivel) {
    g_nivel = nivel;
}

int nivel_log() {
    return g_nivel;
}

void log(int bits, const char *formato, ...) {
    if ((g_nivel & bits) == 0) return;
    if (!g_instalado) {
        LOGGEN_instala(&g_log, 0);
        g_instalado = true;
        std::atexit(desinstala);
    }
    va_list args;
    va_start(args, formato);
    LOGGEN_p_print(&g_log, formato, &args);
    va_end(args);
}

}  // namespace rfid
