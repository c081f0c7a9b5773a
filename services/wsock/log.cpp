// The log "LGZWSOCK": the global channel, the contexts' channels with their identification, and the version.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pvlog.h"
#include "wsock_internal.h"

const char ZWSOCK_texto_id_versao[] = "ZWSOCK 1.7.1";

namespace pvwsock {

// Threshold for log calls made without a context: a message goes out only when its level is
// between 0 and this value. At the initial 0, only level-0 messages pass.
unsigned nivel_global = 0;

namespace {

// The channel record is not installed here; canal() installs it on the first call that reaches it.
LOGGEN_DEF log_zwsock = {
    "LGZWSOCK",
    "LGZWSOCK",
    nullptr,
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,
    102400,
    26,
    12,
    20,
    nullptr,
    0,
    0,
    0,
};

// Registered with atexit by instala, so the channel is uninstalled when the process exits
// normally.
void desinstala_na_saida() { LOGGEN_desinstala(&log_zwsock); }

// Runs once, through the static in canal(). The exit hook is registered before installing, and the
// version text becomes the channel's first line. It returns true only so that it can initialise
// that static.
bool instala() {
    std::atexit(desinstala_na_saida);
    LOGGEN_instala(&log_zwsock, 0);
    LOGGEN_printf(&log_zwsock, "%s", ZWSOCK_texto_id_versao);
    return true;
}

LOGGEN_DEF *canal() {
    // A function-local static is initialised once, on the first call. Installation and the version
    // line therefore happen on first use, and never again.
    static const bool instalado = instala();
    (void)instalado;
    return &log_zwsock;
}

// A null context falls back to the global level and to no identification. Both the exported calls
// without a context and the context calls given NULL take this path.
unsigned nivel_de(const ZWSOCK_CTX *ctx) { return ctx != nullptr ? ctx->nivel_log : nivel_global; }
const char *identif_de(const ZWSOCK_CTX *ctx) { return ctx != nullptr ? ctx->identif_log : nullptr; }

int escreve(const ZWSOCK_CTX *ctx, int nivel, const char *formato, va_list *args) {
    // Negative levels are never written. A level above the threshold returns 0 without formatting.
    // For example, with threshold 3, level 5 is dropped and level 3 is written.
    if (nivel < 0 || static_cast<unsigned>(nivel) > nivel_de(ctx)) return 0;
    const char *id = identif_de(ctx);
    // Without an identification, the caller's argument list pointer goes straight to the channel.
    if (id == nullptr) return LOGGEN_p_print(canal(), formato, args);
    // With an identification, the message is first formatted into a local buffer, which truncates
    // it to LOGGEN_TAM_TEXTO characters. It is then written as "[id]text", with the id cut to 29
    // characters.
    char texto[LOGGEN_TAM_TEXTO + 1];
    std::vsnprintf(texto, sizeof texto, formato, *args);
    return LOGGEN_printf(canal(), "[%.29s]%s", id, texto);
}

int despeja(const ZWSOCK_CTX *ctx, int nivel, const char *titulo, const void *dados, int tam, bool texto) {
    if (nivel < 0 || static_cast<unsigned>(nivel) > nivel_de(ctx)) return 0;
    const char *id = identif_de(ctx);
    // 29 id characters plus two brackets and the terminator need 32 bytes, so 40 always holds the
    // prefix.
    char colchetes[40];
    const char *t1 = titulo;
    const char *t2 = nullptr;
    // With an identification, the bracketed id becomes the first title and the caller's title the
    // second. Without one, the caller's title is used alone.
    if (id != nullptr) {
        std::snprintf(colchetes, sizeof colchetes, "[%.29s]", id);
        t1 = colchetes;
        t2 = titulo;
    }
    if (texto) return LOGGEN_opc_dump(canal(), t1, t2, dados, tam, 1);
    return LOGGEN_dump(canal(), t1, t2, dados, tam);
}

}  // namespace

int log_ctx(ZWSOCK_CTX *ctx, int nivel, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = escreve(ctx, nivel, formato, &args);
    va_end(args);
    return rc;
}

int dump_ctx(ZWSOCK_CTX *ctx, int nivel, const char *titulo, const void *dados, int tam) {
    return despeja(ctx, nivel, titulo, dados, tam, false);
}

int txt_dump_ctx(ZWSOCK_CTX *ctx, int nivel, const char *titulo, const void *dados, int tam) {
    return despeja(ctx, nivel, titulo, dados, tam, true);
}

}  // namespace pvwsock

using pvwsock::nivel_global;

// Returns the previous global level. A negative argument only queries it.
int ZWSOCK_log_muda_nivel(int nivel) {
    const int anterior = static_cast<int>(nivel_global);
    if (nivel >= 0) nivel_global = static_cast<unsigned>(nivel);
    return anterior;
}

int ZWSOCK_log_print(int nivel, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = pvwsock::escreve(nullptr, nivel, formato, &args);
    va_end(args);
    return rc;
}

// The list is copied so that the caller's own va_list is left as it was. The pointer variant below
// hands the caller's list on directly.
int ZWSOCK_log_lista_print(int nivel, const char *formato, va_list args) {
    va_list copia;
    va_copy(copia, args);
    const int rc = pvwsock::escreve(nullptr, nivel, formato, &copia);
    va_end(copia);
    return rc;
}

int ZWSOCK_log_p_lista_print(int nivel, const char *formato, va_list *args) {
    return pvwsock::escreve(nullptr, nivel, formato, args);
}

int ZWSOCK_log_dump(int nivel, const char *titulo, const void *dados, int tam) {
    return pvwsock::despeja(nullptr, nivel, titulo, dados, tam, false);
}

int ZWSOCK_log_txt_dump(int nivel, const char *titulo, const void *dados, int tam) {
    return pvwsock::despeja(nullptr, nivel, titulo, dados, tam, true);
}

void ZWSOCK_log_limpa_passado(void) { LOGGEN_limpa_passado(pvwsock::canal()); }

int ZWSOCK_log_zipa(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(pvwsock::canal(), sessao); }

// A null context changes nothing and returns 0 rather than the global level.
int ZWSOCK_ctx_log_muda_nivel(ZWSOCK_CTX *ctx, int nivel) {
    if (ctx == nullptr) return 0;
    const int anterior = static_cast<int>(ctx->nivel_log);
    if (nivel >= 0) ctx->nivel_log = static_cast<unsigned>(nivel);
    return anterior;
}

void ZWSOCK_ctx_log_muda_identif(ZWSOCK_CTX *ctx, const char *nome) {
    if (ctx == nullptr) return;
    if (nome == nullptr) {
        ctx->identif_log = nullptr;
        return;
    }
    // The identification is "x", then the context's address in hex, then "-", then the name,
    // truncated to the size of ctx->identif. Two contexts given the same name therefore still log
    // distinct prefixes.
    std::snprintf(ctx->identif, sizeof ctx->identif, "x%lX-%s", reinterpret_cast<unsigned long>(ctx), nome);
    // identif_log points into the context's own buffer, so it stays valid as long as the context
    // does.
    ctx->identif_log = ctx->identif;
}

int ZWSOCK_ctx_log_print(ZWSOCK_CTX *ctx, int nivel, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = pvwsock::escreve(ctx, nivel, formato, &args);
    va_end(args);
    return rc;
}

int ZWSOCK_ctx_log_lista_print(ZWSOCK_CTX *ctx, int nivel, const char *formato, va_list args) {
    va_list copia;
    va_copy(copia, args);
    const int rc = pvwsock::escreve(ctx, nivel, formato, &copia);
    va_end(copia);
    return rc;
}

int ZWSOCK_ctx_log_p_lista_print(ZWSOCK_CTX *ctx, int nivel, const char *formato, va_list *args) {
    return pvwsock::escreve(ctx, nivel, formato, args);
}

int ZWSOCK_ctx_log_dump(ZWSOCK_CTX *ctx, int nivel, const char *titulo, const void *dados, int tam) {
    return pvwsock::despeja(ctx, nivel, titulo, dados, tam, false);
}

int ZWSOCK_ctx_log_txt_dump(ZWSOCK_CTX *ctx, int nivel, const char *titulo, const void *dados, int tam) {
    return pvwsock::despeja(ctx, nivel, titulo, dados, tam, true);
}

const char *ZWSOCK_versao_da_biblioteca(void) { return ZWSOCK_texto_id_versao; }
