// The log channel family of the file signers over the log service, one descriptor per library.
#include "signkit.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

namespace pvassina {
namespace {

// Cheap check on the hot path. log_instalou's exchange settles which caller installs.
void instala_se_preciso(Canal &c) {
    if (__atomic_load_n(&c.instalado, __ATOMIC_ACQUIRE) == 0) log_instalou(c);
}

// kMaxString caps the characters log_string emits. kMaxArqDump caps the file size log_arqdump will
// load.
constexpr int kMaxString = 120;
constexpr long kMaxArqDump = 65534;

}  // namespace

int log_instalou(Canal &c) {
    // Only the caller that flips instalado from 0 to 1 registers desinstala, installs the
    // descriptor and logs the version line, and it returns 1. Every later caller returns 0.
    if (__atomic_exchange_n(&c.instalado, 1, __ATOMIC_ACQ_REL) != 0) return 0;
    std::atexit(c.desinstala);
    LOGGEN_instala(&c.descritor, 0);
    LOGGEN_printf(&c.descritor, "%s", c.versao);
    return 1;
}

int log_vprint(Canal &c, const char *formato, va_list args) {
    instala_se_preciso(c);
    return LOGGEN_print(&c.descritor, formato, args);
}

int log_p_vprint(Canal &c, const char *formato, va_list *args) {
    instala_se_preciso(c);
    return LOGGEN_p_print(&c.descritor, formato, args);
}

int log_printf(Canal &c, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = log_vprint(c, formato, args);
    va_end(args);
    return rc;
}

int log_dump(Canal &c, const char *titulo, int opcoes, const void *dados, int n) {
    instala_se_preciso(c);
    return LOGGEN_opc_dump(&c.descritor, titulo, nullptr, dados, n, opcoes);
}

void log_arqdump(Canal &c, const char *titulo, int opcoes, const char *path) {
    if (path == nullptr) return;
    try {
        // Opening at the end lets tellg report the size. A file of 65534 bytes or more, an open
        // failure, a read error or bad_alloc all log nothing.
        std::ifstream f(path, std::ios::binary | std::ios::ate);
        if (!f) return;
        const std::streamoff tamanho = f.tellg();
        if (tamanho < 0 || tamanho >= kMaxArqDump) return;
        f.seekg(0);
        const std::string dados((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (!f.bad()) log_dump(c, titulo, opcoes, dados.data(), static_cast<int>(dados.size()));
    } catch (const std::bad_alloc &) {
    }
}

void log_string(Canal &c, const char *prefixo, const char *meio, const char *texto, int max) {
    // max is clamped to 0..120. Example: "a\tb" with max 2 gives "a\\t", then "..." because 'b'
    // remains, logged as [a\t...].
    const int limite = max < kMaxString ? (max < 0 ? 0 : max) : kMaxString;
    // Each character takes at most two, and "..." may follow.
    char escapado[2 * kMaxString + 4];
    size_t n = 0;
    const char *p = texto != nullptr ? texto : "";
    for (int i = 0; *p != '\0' && i < limite; ++p, ++i) {
        const char *troca = nullptr;
        switch (*p) {
        case '\t': troca = "\\t"; break;
        case '\n': troca = "\\n"; break;
        case '\r': troca = "\\r"; break;
        case 27: troca = "\\e"; break;
        case '\\': troca = "\\\\"; break;
        default: break;
        }
        if (troca != nullptr) {
            escapado[n++] = troca[0];
            escapado[n++] = troca[1];
        } else {
            escapado[n++] = *p;
        }
    }
    if (*p != '\0') {
        std::memcpy(escapado + n, "...", 3);
        n += 3;
    }
    escapado[n] = '\0';
    log_printf(c, "%s%s[%s]", prefixo != nullptr ? prefixo : "", meio != nullptr ? meio : "", escapado);
}

void log_buf_vprint(Canal &c, const char *texto, int max, const char *formato, va_list args) {
    // An empty or null text logs only the formatted message. Otherwise the message, cut to 138
    // characters, becomes the prefix of the bracketed escaped text.
    if (texto == nullptr || *texto == '\0') {
        log_vprint(c, formato, args);
        return;
    }
    char mensagem[139];
    std::vsnprintf(mensagem, sizeof mensagem, formato, args);
    log_string(c, mensagem, nullptr, texto, max);
}

void log_erros_openssl(Canal &c) {
    // Each OpenSSL error text handed over by pvcripto::erros becomes its own "***" log line.
    pvcripto::erros([&c](const char *texto) { log_printf(c, "*** %s", texto); });
}

}  // namespace pvassina
