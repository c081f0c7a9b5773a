// The converters' log files: one formatted append per call, and byte dumps written line by line through the
// library's own printlog (so an application that replaces that function gets the dump too).
#ifndef LOGCONV_INTERNAL_H
#define LOGCONV_INTERNAL_H

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace logconv {

inline void anexa(const char *arquivo, const char *format, va_list ap) {
    if (arquivo == nullptr || format == nullptr) return;
    FILE *f = std::fopen(arquivo, "a");
    if (f == nullptr) return;
    std::vfprintf(f, format, ap);
    std::fclose(f);
}

using Printlog = void (*)(const char *format, ...);

inline void dump(Printlog printlog, const void *bytes, int n) {
    if (bytes == nullptr) {
        printlog("Ponteiro = NULL!\n");
        return;
    }
    printlog("0x%lx, %d bytes:", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(bytes)), n);
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (int i = 0; i < n; ++i) printlog("%s%02x", i % 32 == 0 ? "\n" : i % 8 == 0 ? " " : "", p[i]);
    printlog("\n");
}

}  // namespace logconv

#endif
