// The converter's own log file: formatted lines and byte dumps.
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "logconv_internal.h"
#include "pvrecfields.h"

extern "C" {

const char *ZDELPH_nome_do_log = "LOG_ZDEL.TXT";

const char *ZDELPH_aponta_nome_do_log(void) { return ZDELPH_nome_do_log; }

void ZDELPH_printlog(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    logconv::anexa(ZDELPH_nome_do_log, format, ap);
    va_end(ap);
}

void ZDELPH_dump(const void *bytes, int n) { logconv::dump(ZDELPH_printlog, bytes, n); }

}  // extern "C"
