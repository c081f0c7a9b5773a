// The exports: the recorded colours, the dispatch to the back ends, the log "LGZSINAL" and the shared helpers.
#include <fcntl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>

#include "pvclock.h"
#include "pvlog.h"
#include "sinaliz_internal.h"

namespace sinaliz {

namespace {

// Dated, one file a day in "LGZSINAL" under the log base directory, appended to and closed after every line.
LOGGEN_DEF g_log = {
    "LGZSINAL",  // name
    "LGZSINAL",  // path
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
// Set by canal on the first log line and cleared by ZSINALIZ_encerra, so logging after an end
// installs the channel again.
bool g_log_instalado = false;

LOGGEN_DEF *canal() {
    if (!g_log_instalado) {
        LOGGEN_instala(&g_log, 0);
        g_log_instalado = true;
    }
    return &g_log;
}

enum class Cor { desconhecida, apagada, acesa };
// Indexed directly by the colour number, so valid colours must stay below 4. It is reset to
// desconhecida at each start; that value matches neither on nor off, so the first command for each
// colour gets through.
Cor g_cores[4] = {};

const Backend *backend(int tipo) {
    static const Backend *const kBackends[] = {nullptr,   &kFtdi,       &kPlaca,  &kDigitos, &kArduino,
                                               &kSimulacao, &kBlocos, &kPoste,  &kHibrido, &kPlacaVerificada};
    // Type 0 and anything outside 1 to 9 give null, and every export treats null as an unsupported
    // type.
    return tipo >= 1 && tipo <= 9 ? kBackends[tipo] : nullptr;
}

bool cor_valida(int cor) { return cor >= ZSINALIZ_VERMELHO && cor <= ZSINALIZ_VERDE; }

}  // namespace

long long agora_ms() {
    BIOSRTC_FTIME t = {};
    const long long s = BIOSRTC_ftime(&t);
    // For example, 100 seconds and 250 ms give 100250.
    return s * 1000 + t.milisegundos;
}

// A deadline that has already passed returns at once without sleeping. The wait follows the
// runtime's clock, so a clock that does not advance keeps it looping.
void espera_ate(long long prazo_ms) {
    const timespec ms = {0, 1000000};
    while (agora_ms() < prazo_ms) nanosleep(&ms, nullptr);
}

int pega(Ligacao &l, int slot, const char *nome, void *funcao, bool registra_falha) {
    int r = 0;
    if (l.h == nullptr) {
        l.h = VARIASLB_cria(1, l.slots);
        // A handle that fails to register its library is destroyed, so the next fetch starts over
        // with a new handle.
        r = l.h == nullptr ? -1 : VARIASLB_registra_biblioteca(l.h, l.alias, l.arquivo);
        if (r != 0) desliga(l);
    }
    // Registers the name in the slot, then fetches the pointer through the alias. The first
    // nonzero code stops the chain and is the result.
    if (r == 0) r = VARIASLB_registra_funcao(l.h, slot, nome);
    if (r == 0) r = VARIASLB_pega_funcao(l.h, slot, l.alias, funcao);
    if (r != 0 && registra_falha) {
        loga("pega_funcao(,,%d,%s,%s,%d,%s)=%d.", l.slots, l.alias, l.arquivo, slot, nome, r);
    }
    return r;
}

void desliga(Ligacao &l) {
    VARIASLB_destroi(l.h);
    l.h = nullptr;
}

int abre_serial(const char *caminho, int flags, unsigned velocidade) {
    // O_NOCTTY keeps the device from becoming the process's controlling terminal.
    const int fd = open(caminho, flags | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    termios t = {};
    // If the attributes cannot be read, the descriptor is still returned, unconfigured. A failing
    // tcsetattr is ignored as well.
    if (tcgetattr(fd, &t) == 0) {
        cfsetispeed(&t, velocidade);
        cfsetospeed(&t, velocidade);
        // Keeps every other flag, clears the size bits and parity, and sets eight data bits.
        t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

void escreve(int fd, const char *bytes, unsigned n) {
    if (fd < 0) return;
    // A write error is not the command's: the lamp protocols have no answer to check.
    if (write(fd, bytes, n) < 0) return;
}

}  // namespace sinaliz

using namespace sinaliz;

extern "C" {

int ZSINALIZ_tipo_suportado(int tipo) { return backend(tipo) != nullptr ? 1 : 0; }

int ZSINALIZ_iniciou_configurando(int tipo, const unsigned char *linha) {
    // Cleared even when the type turns out to be invalid.
    for (Cor &c : g_cores) c = Cor::desconhecida;
    const Backend *b = backend(tipo);
    if (b == nullptr) {
        loga("ZSINALIZ_iniciou: tipo %d invalido.", tipo);
        return 0;
    }
    return b->inicia(linha) ? 1 : 0;
}

int ZSINALIZ_iniciou(int tipo) { return ZSINALIZ_iniciou_configurando(tipo, nullptr); }

int ZSINALIZ_executou(int tipo, int cor, int comando) {
    const Backend *b = backend(tipo);
    if (b == nullptr) return 0;
    // Any command other than ZSINALIZ_ACENDE counts as off. This only matters for types 4 and 9,
    // since the dispatch rejects other commands for the rest.
    const bool acende = comando == ZSINALIZ_ACENDE;
    // Back ends 4 and 9 keep their own flags and take every command.
    if (tipo != 4 && tipo != 9) {
        if (!cor_valida(cor) || (comando != ZSINALIZ_ACENDE && comando != ZSINALIZ_APAGA)) return 0;
        // A command for the state already recorded returns 0 without reaching the back end, for
        // example red on twice.
        if (g_cores[cor] == (acende ? Cor::acesa : Cor::apagada)) return 0;
    }
    if (!b->comando(cor, acende)) return 0;
    // Recorded only after the back end succeeds, so a failed command can be repeated. For types 4
    // and 9, colours outside the valid range are never recorded.
    if (cor_valida(cor) && comando == ZSINALIZ_ACENDE) g_cores[cor] = Cor::acesa;
    if (cor_valida(cor) && comando == ZSINALIZ_APAGA) g_cores[cor] = Cor::apagada;
    return 1;
}

int ZSINALIZ_cor_acesa(int tipo, int cor) {
    if (backend(tipo) == nullptr) return 0;
    // Type 5 asks the disk, for any colour number. The other types answer from the records, so a
    // colour never commanded since the start reads as off.
    if (tipo == 5) return arquivo_da_cor_existe(cor) ? 1 : 0;
    return cor_valida(cor) && g_cores[cor] == Cor::acesa ? 1 : 0;
}

int ZSINALIZ_finalizou(int tipo) {
    const Backend *b = backend(tipo);
    if (b == nullptr) {
        loga("ZSINALIZ_finalizou: tipo %d invalido.", tipo);
        return 0;
    }
    return b->finaliza() ? 1 : 0;
}

void ZSINALIZ_encerra(int tipo) {
    // The log is uninstalled even when the type is invalid.
    if (const Backend *b = backend(tipo)) b->encerra();
    if (g_log_instalado) {
        LOGGEN_desinstala(&g_log);
        g_log_instalado = false;
    }
}

void ZSINALIZ_log_print(const char *formato, ...) {
    if (formato == nullptr) return;
    va_list args;
    va_start(args, formato);
    LOGGEN_p_print(canal(), formato, &args);
    va_end(args);
}

// Installs the log channel first if no line has been logged yet.
int ZSINALIZ_zipa_log(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(canal(), sessao); }

}  // extern "C"

