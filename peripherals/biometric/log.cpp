// The log "LGZBIOM" (installed at first use, uninstalled at process exit) and the binding helper of the SDKs.
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <string>

#include "biometria_internal.h"
#include "pvlog.h"

namespace biometria {

namespace {

// Dated, one file a day in "LGZBIOM" under the log base directory, appended to and closed after every line.
LOGGEN_DEF g_log = {
    "LGZBIOM",  // name
    "LGZBIOM",  // path
    nullptr,    // tag
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,
    102400,  // size
    26,      // filler
    12,      // days kept
    10,      // older days deleted
    nullptr,
    0,
    0,
    0,
};

void desinstala() { LOGGEN_desinstala(&g_log); }

// The capture worker logs too, so the first use may come from either thread.
LOGGEN_DEF *canal() {
    static std::once_flag instalado;
    std::call_once(instalado, [] {
        LOGGEN_instala(&g_log, 0);
        std::atexit(desinstala);
    });
    return &g_log;
}

// "[tag]" before the caller's format; a '%' of the tag is written as itself, not read as a conversion.
std::string com_tag(const char *tag, const char *formato) {
    if (tag == nullptr || tag[0] == '\0') return formato;
    std::string f = "[";
    for (const char *p = tag; *p != '\0'; ++p) {
        if (*p == '%') f += '%';
        f += *p;
    }
    return f + "]" + formato;
}

}  // namespace

void log(const char *tag, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    ZBIOMLOG_p_lista_print(tag, formato, &args);
    va_end(args);
}

void dump(const char *tag, const char *rotulo, const void *dados, int tamanho) {
    ZBIOMLOG_dump(tag, rotulo, dados, tamanho);
}

int liga(Ligacao &l) {
    if (l.h != nullptr) return 0;
    l.h = VARIASLB_cria(1, l.slots);
    if (l.h == nullptr) return -1;
    const int r = VARIASLB_registra_biblioteca(l.h, l.alias, l.arquivo);
    if (r != 0) {
        log(l.tag, "VARIASLB_registra_biblioteca(,%s,%s)=%d.", l.alias, l.arquivo, r);
        desliga(l);
    }
    return r;
}

int pega(Ligacao &l, int slot, const char *nome, void *funcao) {
    // The worker and a cancel on the application's thread may fetch at once.
    static std::mutex trava;
    std::lock_guard<std::mutex> guarda(trava);
    int r = liga(l);
    if (r == 0) r = VARIASLB_registra_funcao(l.h, slot, nome);
    if (r == 0) r = VARIASLB_pega_funcao(l.h, slot, l.alias, funcao);
    if (r != 0) log(l.tag, "pega_funcao(,,%d,%s,%s,%d,%s)=%d.", l.slots, l.alias, l.arquivo, slot, nome, r);
    return r;
}

void desliga(Ligacao &l) {
    VARIASLB_destroi(l.h);
    l.h = nullptr;
}

}  // namespace biometria

using namespace biometria;

extern "C" {

int ZBIOMLOG_print(const char *tag, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int r = ZBIOMLOG_p_lista_print(tag, formato, &args);
    va_end(args);
    return r;
}

int ZBIOMLOG_p_lista_print(const char *tag, const char *formato, va_list *args) {
    if (formato == nullptr || args == nullptr) return 0;
    const std::string f = com_tag(tag, formato);
    return LOGGEN_p_print(canal(), f.c_str(), args);
}

void ZBIOMLOG_dump(const char *tag, const char *rotulo, const void *dados, int tamanho) {
    const std::string prefixo = std::string("[") + (tag != nullptr ? tag : "") + "]";
    LOGGEN_dump(canal(), prefixo.c_str(), rotulo, dados, tamanho);
}

void ZBIOMLOG_txt_dump(const char *tag, const char *rotulo, const void *dados, int tamanho) {
    const std::string prefixo = std::string("[") + (tag != nullptr ? tag : "") + "]";
    LOGGEN_opc_dump(canal(), prefixo.c_str(), rotulo, dados, tamanho, 1);
}

int ZBIOMLOG_zipa(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(canal(), sessao); }

}  // extern "C"
