// The converter's own log file: formatted lines and byte dumps.
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "pvrecfields.h"

extern "C" {

const char *ZDELPH_nome_do_log = "LOG_ZDEL.TXT";

const char *ZDELPH_aponta_nome_do_log(void) { return ZDELPH_nome_do_log; }

void ZDELPH_printlog(const char *format, ...) {
    if (ZDELPH_nome_do_log == nullptr || format == nullptr) return;
    FILE *f = std::fopen(ZDELPH_nome_do_log, "a");
    if (f == nullptr) return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(f, format, ap);
    va_end(ap);
    std::fclose(f);
}

void ZDELPH_dump(const void *bytes, int n) {
    if (bytes == nullptr) {
        ZDELPH_printlog("Ponteiro = NULL!\n");
        return;
    }
    ZDELPH_printlog("0x%lx, %d bytes:", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(bytes)), n);
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (int i = 0; i < n; ++i) ZDELPH_printlog("%s%02x", i % 32 == 0 ? "\n" : i % 8 == 0 ? " " : "", p[i]);
    ZDELPH_printlog("\n");
}

}  // extern "C"
