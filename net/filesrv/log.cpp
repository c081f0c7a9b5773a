// The log channel "LGSRVARQ", shared by every server of the process and by the XML server: installed on first
// use with the version as its first line, writes serialised by one lock.
#include "pvfilesrv.h"

#include "pvlog.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char SRVARQ_texto_id_versao[] = "SRVARQ 1.3.0";

namespace {

LOGGEN_DEF canal_def = {
    "LGSRVARQ",
    "LGSRVARQ",
    nullptr,
    0x42,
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

pthread_mutex_t trava_canal = PTHREAD_MUTEX_INITIALIZER;
// Set under trava_canal and never cleared, so the channel is installed and its version line
// written once per process.
bool instalado = false;

void desinstala_na_saida() { LOGGEN_desinstala(&canal_def); }

// Installs the channel when needed (under trava_canal); true when it did now.
bool instala() {
    if (instalado) return false;
    instalado = true;
    // The exit hook is registered once, before installing, so the channel is uninstalled when the
    // process exits.
    std::atexit(desinstala_na_saida);
    LOGGEN_instala(&canal_def, 0);
    LOGGEN_puts(&canal_def, SRVARQ_texto_id_versao);
    return true;
}

class Trava {
public:
    // Every write takes the lock and installs the channel on first use, so the first line the
    // process writes to the channel is the version.
    Trava() {
        pthread_mutex_lock(&trava_canal);
        instala();
    }
    ~Trava() { pthread_mutex_unlock(&trava_canal); }
    Trava(const Trava &) = delete;
    Trava &operator=(const Trava &) = delete;
};

// The text with CR, LF, TAB, ESC and backslash escaped, at most limite characters, "..." when cut.
std::string escapa(const char *texto, int tamanho, int limite) {
    std::string s;
    bool cortou = false;
    // A null text or a tamanho of 0 or less gives an empty string; NULs inside tamanho are copied
    // like any other character.
    for (int i = 0; texto != nullptr && i < tamanho; ++i) {
        const char c = texto[i];
        // Each character costs one or two output characters, and the text stops before the one
        // that would pass limite; "..." is then added beyond it. E.g. limite 3 on "a\nb": "a" and
        // "\n" use 3, "b" would make 4, giving "a\n...".
        const char *e = c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == 27 ? "\\e" : c == '\\' ? "\\\\" : nullptr;
        const size_t n = e != nullptr ? 2 : 1;
        if (static_cast<int>(s.size() + n) > limite) {
            cortou = true;
            break;
        }
        if (e != nullptr) s += e;
        else s += c;
    }
    if (cortou) s += "...";
    return s;
}

constexpr int kLimiteTexto = 120;

}  // namespace

int SRVARQ_log_instalou() {
    pthread_mutex_lock(&trava_canal);
    const bool agora = instala();
    pthread_mutex_unlock(&trava_canal);
    return agora ? 1 : 0;
}

int SRVARQ_log_p_vprint(const char *formato, va_list *args) {
    Trava trava;
    return LOGGEN_p_print(&canal_def, formato, args);
}

int SRVARQ_log_vprint(const char *formato, va_list args) {
    va_list copia;
    // The callee consumes the list through the pointer, so a copy is passed and the caller's args
    // stay untouched.
    va_copy(copia, args);
    const int r = SRVARQ_log_p_vprint(formato, &copia);
    va_end(copia);
    return r;
}

int SRVARQ_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int r = SRVARQ_log_p_vprint(formato, &args);
    va_end(args);
    return r;
}

int SRVARQ_log_dump(const char *prefixo, const char *rotulo, const void *dados, int tamanho) {
    Trava trava;
    return LOGGEN_dump(&canal_def, prefixo, rotulo, dados, tamanho);
}

int SRVARQ_log_arqdump(const char *prefixo, const char *rotulo, const char *caminho) {
    FILE *f = caminho != nullptr ? std::fopen(caminho, "rb") : nullptr;
    if (f == nullptr) return 0;
    std::string dados;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && dados.size() < 65534) dados.append(buf, n);
    std::fclose(f);
    if (dados.size() >= 65534) return 0;
    return SRVARQ_log_dump(prefixo, rotulo, dados.data(), static_cast<int>(dados.size()));
}

int SRVARQ_log_string(const char *prefixo, const char *rotulo, const char *texto, int tamanho) {
    // Shows at most 120 output characters, fewer for a shorter text; a negative tamanho gives an
    // empty bracketed text.
    const int limite = tamanho < kLimiteTexto ? tamanho : kLimiteTexto;
    const std::string s = escapa(texto, tamanho, limite < 0 ? 0 : limite);
    return SRVARQ_log_print("%s%s[%s]", prefixo != nullptr ? prefixo : "", rotulo != nullptr ? rotulo : "",
                            s.c_str());
}

int SRVARQ_log_buf_print(const char *texto, int tamanho, const char *formato, ...) {
    char linha[139];
    va_list args;
    va_start(args, formato);
    // The formatted prefix is cut to 138 characters. Without a text, only that line is written.
    std::vsnprintf(linha, sizeof linha, formato, args);
    va_end(args);
    if (texto == nullptr || tamanho <= 0) return SRVARQ_log_print("%s", linha);
    return SRVARQ_log_string(linha, "", texto, tamanho);
}

int SRVARQ_log_zipa(ZZIP_SESSAO **sessao) {
    Trava trava;
    return LOGGEN_zipa(&canal_def, sessao);
}

const char *SRVARQ_versao_da_biblioteca() { return SRVARQ_texto_id_versao; }
