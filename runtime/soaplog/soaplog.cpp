// The SOAP log channel: its descriptor, installed on first use, and the tagged lines and dumps.
#include "pvsoaplog.h"

#include <cstdarg>
#include <cstdlib>
#include <new>
#include <string>

#include "pvlog.h"

namespace {

// One descriptor serves the whole process: every entry point reaches it through canal(), and the
// exit handler uninstalls this same object.
LOGGEN_DEF soaplog_def = {
    "LGSOAP",
    "LGSOAP",
    nullptr,
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,
    102400,
    26,
    12,
    10,
    nullptr,
    0,
    0,
    0,
};

// Registered with atexit by instala(), so a normal process exit uninstalls the channel. The test
// that forks a child checks that the file then ends with an uninstall line.
void desinstala_na_saida() { LOGGEN_desinstala(&soaplog_def); }

bool instala() {
    std::atexit(desinstala_na_saida);
    LOGGEN_instala(&soaplog_def, 0);
    return true;
}

LOGGEN_DEF *canal() {
    // A function-local static is initialised exactly once, even when several threads make their
    // first call together, so the channel is installed once and the exit handler is registered
    // once.
    static const bool instalado = instala();
    (void)instalado;
    return &soaplog_def;
}

// A null tag and an empty tag are treated alike: the line is written without brackets.
bool tem_tag(const char *tag) { return tag != nullptr && *tag != '\0'; }

// "[tag]" then the format: the tag is text, so its "%" are doubled before it joins the format.
std::string formato_com_tag(const char *tag, const char *formato) {
    std::string f;
    if (tem_tag(tag)) {
        f += '[';
        for (const char *p = tag; *p != '\0'; ++p) {
            // Example: tag "50%d" becomes "[50%%d]". The logger then prints "[50%d]" literally
            // instead of reading an argument for "%d".
            if (*p == '%') f += '%';
            f += *p;
        }
        f += ']';
    }
    // A null format leaves only the bracketed tag.
    if (formato != nullptr) f += formato;
    return f;
}

std::string rotulo(const char *tag) { return std::string("[") + tag + "]"; }

using Dumper = int (*)(LOGGEN_DEF *, const char *, const char *, const void *, int);

int dump_hex(LOGGEN_DEF *d, const char *t1, const char *t2, const void *dados, int tamanho) {
    return LOGGEN_dump(d, t1, t2, dados, tamanho);
}

int dump_texto(LOGGEN_DEF *d, const char *t1, const char *t2, const void *dados, int tamanho) {
    return LOGGEN_opc_dump(d, t1, t2, dados, tamanho, 1);
}

int dump(Dumper dumper, const char *tag, const char *texto, const void *dados, int tamanho) {
    LOGGEN_DEF *d = canal();
    try {
        // The temporary from rotulo lives until the end of this full expression, so its c_str
        // stays valid for the whole dump. The tag becomes the first text and the caller's text the
        // second.
        if (tem_tag(tag)) return dumper(d, rotulo(tag).c_str(), texto, dados, tamanho);
    } catch (const std::bad_alloc &) {
        // Without room for the bracketed tag the dump is still worth having.
    }
    // Without a tag, the caller's text moves into the first position and the second text is null.
    return dumper(d, texto, nullptr, dados, tamanho);
}

}  // namespace

int SOAPLOG_lista_print(const char *tag, const char *formato, va_list args) {
    LOGGEN_DEF *d = canal();
    try {
        return LOGGEN_print(d, formato_com_tag(tag, formato).c_str(), args);
    } catch (const std::bad_alloc &) {
        // The bad_alloc can only come from building the tagged format, before LOGGEN_print runs,
        // so args is still unread here.
        return LOGGEN_print(d, formato != nullptr ? formato : "", args);
    }
}

int SOAPLOG_p_lista_print(const char *tag, const char *formato, va_list *args) {
    LOGGEN_DEF *d = canal();
    try {
        return LOGGEN_p_print(d, formato_com_tag(tag, formato).c_str(), args);
    } catch (const std::bad_alloc &) {
        return LOGGEN_p_print(d, formato != nullptr ? formato : "", args);
    }
}

int SOAPLOG_print(const char *tag, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    // SOAPLOG_print goes through the pointer variant, so the va_list is handed to LOGGEN_p_print
    // by address.
    const int rc = SOAPLOG_p_lista_print(tag, formato, &args);
    va_end(args);
    return rc;
}

int SOAPLOG_dump(const char *tag, const char *texto, const void *dados, int tamanho) {
    return dump(dump_hex, tag, texto, dados, tamanho);
}

// Same path as SOAPLOG_dump, but through LOGGEN_opc_dump with option 1. The test shows this
// writing the data as text, with a carriage return shown as "[CR]".
int SOAPLOG_txt_dump(const char *tag, const char *texto, const void *dados, int tamanho) {
    return dump(dump_texto, tag, texto, dados, tamanho);
}

// Goes through canal() so the channel is installed before its file is handed to LOGGEN_zipa.
int SOAPLOG_zipa(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(canal(), sessao); }
