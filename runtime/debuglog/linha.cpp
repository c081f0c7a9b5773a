// The debug log's file, the head of its lines and the formatted lines.
#include "pvdebuglog.h"
#include "debuglog_internal.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <new>

// A relative name is resolved against the working directory at each call, because grava opens the
// file anew every time.
const char *ZDEPULOG_nome_do_log = "ZDEPULOG.TXT";

namespace pvdepulog {
namespace {

// The monotonic clock is not moved by changes of the wall clock; the result of clock_gettime is
// not checked.
long segundos() {
    timespec agora{};
    clock_gettime(CLOCK_MONOTONIC, &agora);
    return static_cast<long>(agora.tv_sec);
}

// Seconds since the first call that asked for them; a clock that never steps back keeps them growing.
long segundos_desde_o_inicio() {
    // The static is set once, on the first call, so the first timed line of the process shows 0
    // seconds.
    static const long inicio = segundos();
    return segundos() - inicio;
}

// The arguments are measured on a copy, since a va_list that vsnprintf has consumed cannot be
// passed again. The buffer gets room for the terminator and is then trimmed to n. A null format
// adds nothing and still counts as success; a negative count returns false, so nothing is written.
bool formata(std::string &out, const char *formato, va_list args) {
    if (formato == nullptr) return true;
    va_list copia;
    va_copy(copia, args);
    const int n = std::vsnprintf(nullptr, 0, formato, copia);
    va_end(copia);
    if (n < 0) return false;
    const size_t antes = out.size();
    out.resize(antes + static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[antes], static_cast<size_t>(n) + 1, formato, args);
    out.resize(antes + static_cast<size_t>(n));
    return true;
}

// The whole line is built in memory and written once, so a failed format or allocation leaves the
// file untouched.
int escreve(const char *tag, int numero, int flags, const char *formato, va_list args) {
    try {
        std::string texto;
        cabecalho(texto, tag, numero, flags);
        if (!formata(texto, formato, args)) return 0;
        return grava(texto) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

}  // namespace

// The opening "[" goes before whichever part comes first and later parts follow a blank; "] " is
// added only if some part was. For example, seconds 3, tag "rx" and number 2 give "[     3 rx 2]
// ", the seconds right-aligned in six columns.
void cabecalho(std::string &out, const char *tag, int numero, int flags) {
    const size_t antes = out.size();
    if ((flags & ZDEPULOG_SEGUNDOS) != 0) {
        char s[32];
        std::snprintf(s, sizeof s, "[%6ld", segundos_desde_o_inicio());
        out += s;
    }
    if (tag != nullptr && *tag != '\0') {
        out += out.size() == antes ? "[" : " ";
        out += tag;
    }
    // Zero is shown; only negative numbers are left out.
    if (numero >= 0) {
        out += out.size() == antes ? "[" : " ";
        out += std::to_string(numero);
    }
    if (out.size() != antes) out += "] ";
}

// The result of fclose counts too, since buffered text may fail to reach the file only when it is
// closed.
bool grava(const std::string &texto) {
    if (ZDEPULOG_nome_do_log == nullptr) return false;
    FILE *f = std::fopen(ZDEPULOG_nome_do_log, "a");
    if (f == nullptr) return false;
    const bool escreveu = std::fwrite(texto.data(), 1, texto.size(), f) == texto.size();
    return std::fclose(f) == 0 && escreveu;
}

}  // namespace pvdepulog

int ZDEPULOG_print0(const char *tag, int numero, int flags, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = pvdepulog::escreve(tag, numero, flags, formato, args);
    va_end(args);
    return rc;
}

int ZDEPULOG_print1(int flags, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = pvdepulog::escreve(nullptr, -1, flags, formato, args);
    va_end(args);
    return rc;
}

int ZDEPULOG_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = pvdepulog::escreve(nullptr, -1, ZDEPULOG_SEGUNDOS, formato, args);
    va_end(args);
    return rc;
}
