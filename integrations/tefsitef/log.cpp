// The log channel "LGCLISTF": installed on first use, the exported line, buffer-trace and dump writers, and the
// helpers every operation traces with.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pvlog.h"
#include "tefsitef_internal.h"
#include "textos.h"

namespace {

// Appended to, closed after every write, one dated file a day in "LGCLISTF" under the log base directory.
LOGGEN_DEF g_log = {
    "LGCLISTF",  // name
    "LGCLISTF",  // path
    nullptr,     // tag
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

// Set once canal() has installed the channel, so that the exit handler undoes only an installation
// that happened.
bool g_instalado = false;

// Registered with atexit by the first canal() call. It clears the flag, so any later use of the
// channel installs and registers it again.
void desinstala_na_saida() {
    if (g_instalado) {
        LOGGEN_desinstala(&g_log);
        g_instalado = false;
    }
}

// Every writer reaches the channel through this. The first call registers the exit handler,
// installs the channel and writes the version text as its first line.
LOGGEN_DEF *canal() {
    if (!g_instalado) {
        std::atexit(desinstala_na_saida);
        LOGGEN_instala(&g_log, 0);
        g_instalado = true;
        LOGGEN_puts(&g_log, ZCLISTF_texto_id_versao);
    }
    return &g_log;
}

// The buffer trace cuts the formatted message to this many characters.
constexpr size_t kMaxMensagem = 138;

// Without a text, the plain line is written through a local va_copy, because a va_list received as
// a parameter cannot be passed by address on every ABI. With a text, the message is cut to 138
// characters and becomes the prefix of ZCLISTF_log_string, which appends the escaped text.
int buf_print(const char *texto, int max, const char *formato, va_list args) {
    if (texto == nullptr || texto[0] == '\0') {
        va_list copia;
        va_copy(copia, args);
        const int r = LOGGEN_p_print(canal(), formato, &copia);
        va_end(copia);
        return r;
    }
    char mensagem[kMaxMensagem + 1];
    std::vsnprintf(mensagem, sizeof mensagem, formato, args);
    return ZCLISTF_log_string(mensagem, nullptr, texto, max);
}

// Only with the ZCLISTF_LOG_CHAMADAS bit set. The label joins the phase and the area's address in
// hex: phase 0 at 0x1A2B gives " 0:x1A2B".
void rastro_chamada(const char *funcao, int fase, const void *area, int tamanho) {
    if (!tefsitef::log_ligado(ZCLISTF_LOG_CHAMADAS)) return;
    char rotulo[32];
    const unsigned long endereco = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(area));
    std::snprintf(rotulo, sizeof rotulo, " %d:x%lX", fase, endereco);
    ZCLISTF_log_dump(funcao, rotulo, area, tamanho);
}

}  // namespace

namespace tefsitef {

bool log_ligado(int bit) { return (estado().log_opcoes & bit) != 0; }

// A NULL info logs the line alone, as an empty text would.
void log_com_buffer(const ZCLISTF_info *info, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    buf_print(info != nullptr ? info->buffer.texto : nullptr, kMaxBuffer, formato, args);
    va_end(args);
}

void log_resultado(const char *funcao, long resultado) {
    if (log_ligado()) ZCLISTF_log_print("%s()=%ld.", funcao, resultado);
}

// The area is zeroed and dumped as phase 0. The destructor dumps phase 1, so a Rastro scoped
// around one CliSiTef call brackets it.
Rastro::Rastro(const char *funcao) : funcao_(funcao) {
    std::memset(area_, 0, sizeof area_);
    rastro_chamada(funcao_, 0, area_, static_cast<int>(sizeof area_));
}

Rastro::~Rastro() { rastro_chamada(funcao_, 1, area_, static_cast<int>(sizeof area_)); }

}  // namespace tefsitef

extern "C" {

// Calls canal() first, so even reading the options installs the channel.
int ZCLISTF_log_pega_opcoes(void) {
    canal();
    return tefsitef::estado().log_opcoes;
}

// Stores the bits as given, with no check, and returns them.
int ZCLISTF_log_muda_opcoes(int opcoes) {
    canal();
    tefsitef::estado().log_opcoes = opcoes;
    return opcoes;
}

int ZCLISTF_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int r = LOGGEN_p_print(canal(), formato, &args);
    va_end(args);
    return r;
}

int ZCLISTF_log_buf_print(const char *texto, int max, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int r = buf_print(texto, max, formato, args);
    va_end(args);
    return r;
}

// NULL prefixes print as empty. The text is escaped into a fixed area before it is printed.
int ZCLISTF_log_string(const char *prefixo, const char *prefixo2, const char *texto, int max) {
    char escapado[tefsitef::kTamEscapado];
    tefsitef::escapa(texto, max, escapado);
    return LOGGEN_printf(canal(), "%s%s[%s]", tefsitef::ou_vazio(prefixo), tefsitef::ou_vazio(prefixo2), escapado);
}

int ZCLISTF_log_dump(const char *nome, const char *rotulo, const void *dados, int tamanho) {
    return LOGGEN_dump(canal(), nome, rotulo, dados, tamanho);
}

int ZCLISTF_log_zipa(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(canal(), sessao); }

}  // extern "C"
