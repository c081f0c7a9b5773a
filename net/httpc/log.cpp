// The log channel "LGZURL": its descriptor, installed on first use, its exported writers and the masked dumps.
#include <cstdarg>
#include <cstdlib>
#include <new>
#include <string>

#include "httpc_internal.h"
#include "pvlog.h"

namespace {

LOGGEN_DEF zurl_log = {
    "LGZURL",
    "LGZURL",
    nullptr,
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,
    102400,
    26,
    32,
    10,
    nullptr,
    0,
    0,
    0,
};

// Registered with atexit by instala, so the channel is uninstalled when the process exits.
void desinstala_na_saida() { LOGGEN_desinstala(&zurl_log); }

bool instala() {
    // The exit handler is registered before the channel is installed; returning true lets instala
    // initialise a static in canal.
    std::atexit(desinstala_na_saida);
    LOGGEN_instala(&zurl_log, 0);
    return true;
}

LOGGEN_DEF *canal() {
    // A function-local static runs instala once, on the first call from any thread. Every writer
    // below goes through canal, so the channel is installed before the first line is written.
    static const bool instalado = instala();
    (void)instalado;
    return &zurl_log;
}

constexpr int kEstiloTexto = 1;
constexpr int kEstiloHex = 0;

// Only style 1 (kEstiloTexto) goes to LOGGEN_opc_dump with the style. Any other value takes
// LOGGEN_dump, the hexadecimal dump.
int dump(const char *titulo, const void *dados, int tamanho, int estilo) {
    if (estilo == kEstiloTexto) return LOGGEN_opc_dump(canal(), titulo, nullptr, dados, tamanho, estilo);
    return LOGGEN_dump(canal(), titulo, nullptr, dados, tamanho);
}

}  // namespace

namespace pvurl {

int log_printf(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    // LOGGEN_p_print takes the argument list by pointer; ZURL_log_print forwards the same way.
    const int rc = LOGGEN_p_print(canal(), formato, &args);
    va_end(args);
    return rc;
}

int log_txt_dump_mascarado(const char *titulo, const char *dados, size_t n) {
    try {
        const std::string texto = mascara_segredos(std::string_view(dados, n));
        return dump(titulo, texto.data(), static_cast<int>(texto.size()), kEstiloTexto);
    } catch (const std::bad_alloc &) {
        // Without room for the masked copy nothing is written rather than the secrets.
        return dump(titulo, nullptr, 0, kEstiloTexto);
    }
}

int log_dump_trace(const char *titulo, const char *dados, size_t n) {
    bool texto = true;
    // The text style is kept only while every byte is below 128. For example, "abc" followed by
    // byte 0xC3 is dumped in hexadecimal, masked just the same.
    for (size_t i = 0; i < n && texto; ++i) texto = static_cast<unsigned char>(dados[i]) < 128;
    try {
        const std::string mascarado = mascara_segredos(std::string_view(dados, n));
        return dump(titulo, mascarado.data(), static_cast<int>(mascarado.size()), texto ? kEstiloTexto : kEstiloHex);
    } catch (const std::bad_alloc &) {
        // Without memory, only the title goes out with an empty dump.
        return dump(titulo, nullptr, 0, kEstiloTexto);
    }
}

}  // namespace pvurl

int ZURL_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = LOGGEN_p_print(canal(), formato, &args);
    va_end(args);
    return rc;
}

// Takes the va_list by value, for LOGGEN_print, where the _p_ variants pass a pointer.
int ZURL_log_lista_print(const char *formato, va_list args) { return LOGGEN_print(canal(), formato, args); }

int ZURL_log_p_lista_print(const char *formato, va_list *args) { return LOGGEN_p_print(canal(), formato, args); }

// The exported dumps write the bytes as given, without the secret masking.
int ZURL_log_dump(const char *titulo, const void *dados, int tamanho) {
    return dump(titulo, dados, tamanho, kEstiloHex);
}

int ZURL_log_txt_dump(const char *titulo, const void *dados, int tamanho) {
    return dump(titulo, dados, tamanho, kEstiloTexto);
}

int ZURL_log_zipa(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(canal(), sessao); }
