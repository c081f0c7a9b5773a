// The conveyor belt's controller: the port, one command byte and its answer, the exports, and the debug trace.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pvconveyor.h"
#include "pvlog.h"

namespace {

// The open port's descriptor, or -1 while closed. abre sets it, fecha resets it, and comando
// refuses to write while it is -1.
int g_porta = -1;

// Every LOGGEN call below receives this channel definition by address, and its static storage
// lasts the whole process.
LOGGEN_DEF g_log = {
    "LGZESTEI",  // name
    "LGZESTEI",  // path
    nullptr,     // tag
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,
    102400,  // size
    0x1A,    // filler
    12,      // days kept
    10,      // older days deleted
    nullptr,
    0,
    0,
    0,
};
// Set on the first install and cleared by ZESTEIRA_encerra, so the next line written after an
// uninstall installs the channel again.
bool g_log_instalado = false;

void instala_log() {
    if (g_log_instalado) return;
    LOGGEN_instala(&g_log, 0);
    g_log_instalado = true;
}

// Shared by log and ZESTEIRA_log_print, so each line first makes sure the channel is installed,
// whichever entry wrote it.
int imprime(const char *formato, va_list *args) {
    instala_log();
    return LOGGEN_p_print(&g_log, formato, args);
}

void log(const char *formato, ...) __attribute__((format(printf, 1, 2)));
void log(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    imprime(formato, &args);
    va_end(args);
}

constexpr const char *kSinal = "/tmp/LOGDEV";
constexpr const char *kTraco = "/tmp/log.txt";

// The debug trace: a line appended to "/tmp/log.txt" while "/tmp/LOGDEV" is there. The world can write in /tmp,
// so the trace goes only into a regular file of this process's user with no other name, never through a link.
void traco(const char *formato, ...) __attribute__((format(printf, 1, 2)));
void traco(const char *formato, ...) {
    // The signal file is checked on every call, so creating or removing it turns the trace on or
    // off without a restart.
    if (access(kSinal, R_OK) != 0) return;
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting on a
    // FIFO.
    const int fd = open(kTraco, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct stat st;
    // The checks run on the opened descriptor rather than the name, so they apply to the very file
    // that gets written.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1) {
        char linha[256];
        va_list args;
        va_start(args, formato);
        // The text gets at most 254 characters, which leaves room for the newline. A 10-character
        // line gives k=10, the newline at index 10, and 11 bytes written. A 300-character line
        // gives k=254, the newline replaces the terminator, and 255 bytes are written.
        const int n = vsnprintf(linha, sizeof linha - 1, formato, args);
        va_end(args);
        if (n >= 0) {
            size_t k = static_cast<size_t>(n) < sizeof linha - 1 ? static_cast<size_t>(n) : sizeof linha - 2;
            linha[k++] = '\n';
            if (write(fd, linha, k) < 0) {
                // A trace that cannot be written is no failure of the command.
            }
        }
    }
    close(fd);
}

void fecha() {
    if (g_porta >= 0) close(g_porta);
    g_porta = -1;
}

// Applies the line settings and then the read timing. If the first round fails, the failure is
// printed and the second round still runs.
void ajusta(int fd) {
    termios t;
    if (tcgetattr(fd, &t) != 0) {
        std::printf("error %d from tcgetattr\n", errno);
    } else {
        cfsetospeed(&t, B38400);
        cfsetispeed(&t, B38400);
        // Sets 8 data bits, no parity, one stop bit and no hardware flow control. CLOCAL ignores
        // the modem lines and CREAD turns the receiver on.
        t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS)) | CS8 | CLOCAL | CREAD;
        // Software flow control and CR/NL translation are off, so answer bytes such as 0x0D, 0x11
        // or 0x13 arrive unchanged.
        t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
        t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_oflag &= ~OPOST;
        if (tcsetattr(fd, TCSANOW, &t) != 0) std::printf("error %d from tcsetattr\n", errno);
    }
    // A read returns what has come, or nothing after half a second.
    if (tcgetattr(fd, &t) != 0) {
        std::printf("error %d from tggetattr\n", errno);
        return;
    }
    // VTIME counts tenths of a second. A read returns as soon as any byte has come, or returns 0
    // after 0.5 s of silence.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 5;
    if (tcsetattr(fd, TCSANOW, &t) != 0) std::printf("error %d setting term attributes\n", errno);
}

bool abre() {
    // Closing first means a second ZESTEIRA_iniciou never leaves the earlier descriptor open.
    fecha();
    traco("Abrindo serial");
    const int fd = open(ZESTEIRA_DISPOSITIVO, O_RDWR | O_NOCTTY | O_SYNC | O_CLOEXEC);
    if (fd < 0) {
        // errno is kept before traco runs, since traco's own calls may change it.
        const int erro = errno;
        traco("Erro abrindo serial");
        std::printf("error %d opening %s: %s\n", erro, ZESTEIRA_DISPOSITIVO, std::strerror(erro));
        std::fflush(stdout);
        return false;
    }
    traco("serial aberta");
    // Stored before ajusta, so the port counts as open even when its settings could not be
    // applied.
    g_porta = fd;
    ajusta(fd);
    std::fflush(stdout);
    return true;
}

// Counts the re-reads after the first one. A silent controller therefore costs four reads of 0.5 s
// each, about 2 s, before the command fails.
constexpr int kReleituras = 3;

// The command byte out and the answer's first byte back; false when either failed.
bool comando(uint8_t byte, uint8_t *resposta) {
    if (g_porta < 0 || write(g_porta, &byte, 1) != 1) {
        traco("Erro enviando comando");
        return false;
    }
    // A read takes up to two bytes, and only the first is the answer. The answer 0x01 0x27 reads
    // as 0x01.
    uint8_t lidos[2];
    for (int tentativa = 0;; ++tentativa) {
        const ssize_t n = read(g_porta, lidos, sizeof lidos);
        // A read of 0 is a timeout and is retried after 1 ms. A negative read fails at once.
        if (n > 0) break;
        if (n < 0 || tentativa == kReleituras) {
            traco("Erro recebendo comando");
            return false;
        }
        usleep(1000);
    }
    traco("comando [%x] - resposta [%x]", byte, lidos[0]);
    *resposta = lidos[0];
    return true;
}

bool tipo_valido(int tipo, const char *nome) {
    if (tipo == ZESTEIRA_TIPO) return true;
    log("%s: tipo %d invalido.", nome, tipo);
    return false;
}

// An operation whose result only tells whether the controller answered.
int simples(int tipo, const char *nome, uint8_t byte) {
    // The answer byte is read but never looked at. An invalid type also returns 0, the same value
    // as an answered command.
    if (!tipo_valido(tipo, nome)) return 0;
    uint8_t resposta = 0;
    return comando(byte, &resposta) ? 0 : -1;
}

}  // namespace

extern "C" {

// The second argument is not used.
int ZESTEIRA_iniciou(int tipo, int) {
    if (!tipo_valido(tipo, "ZESTEIRA_iniciou")) return 0;
    return abre() ? 1 : 0;
}

int ZESTEIRA_finalizou(int tipo) {
    if (!tipo_valido(tipo, "ZESTEIRA_finalizou")) return 0;
    fecha();
    return 1;
}

// Acts for any type.
int ZESTEIRA_encerra(int) {
    if (g_log_instalado) LOGGEN_desinstala(&g_log);
    g_log_instalado = false;
    return 0;
}

int ZESTEIRA_status(int tipo) {
    if (!tipo_valido(tipo, "ZESTEIRA_status")) return 0;
    uint8_t resposta = 0;
    if (!comando(0x20, &resposta)) {
        traco("saindo no status");
        return -1;
    }
    // Only 0x27 counts as an error. Any other byte, 0 included, is success.
    if (resposta == ZESTEIRA_RESPOSTA_ERRO) {
        traco("Saindo como erro");
        return -1;
    }
    traco("saindo com sucesso");
    return 0;
}

int ZESTEIRA_leuProduto(int tipo) {
    if (!tipo_valido(tipo, "ZESTEIRA_leuProduto")) return 0;
    uint8_t resposta = 0;
    // The cast to int8_t turns 0x41 into 65 and 0x90 into -112. An answer of 0xFF also gives -1,
    // the same value as no answer.
    return comando(0x21, &resposta) ? static_cast<int8_t>(resposta) : -1;
}

int ZESTEIRA_registrouProduto(int tipo) { return simples(tipo, "ZESTEIRA_registrouProduto", 0x22); }
int ZESTEIRA_erroCorrigido(int tipo) { return simples(tipo, "ZESTEIRA_erroCorrigido", 0x24); }
int ZESTEIRA_encerraCompra(int tipo) { return simples(tipo, "ZESTEIRA_encerraCompra", 0x25); }
int ZESTEIRA_iniciaCompra(int tipo) { return simples(tipo, "ZESTEIRA_iniciaCompra", 0x26); }
int ZESTEIRA_consultaEsteiraEntrada(int tipo) { return simples(tipo, "ZESTEIRA_consultaEsteiraEntrada", 0x30); }
int ZESTEIRA_consultaEsteiraSaida(int tipo) { return simples(tipo, "ZESTEIRA_consultaEsteiraSaida", 0x31); }
int ZESTEIRA_consultaLeitor(int tipo) { return simples(tipo, "ZESTEIRA_consultaLeitor", 0x32); }
int ZESTEIRA_sincronizar(int tipo) { return simples(tipo, "ZESTEIRA_sincronizar", 0x33); }

int ZESTEIRA_log_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int r = imprime(formato, &args);
    va_end(args);
    return r;
}

int ZESTEIRA_zipa_log(struct ZZIP_SESSAO **sessao) {
    // Installs the channel first, so an archive can be made before any line has been logged.
    instala_log();
    return LOGGEN_zipa(&g_log, sessao);
}

}  // extern "C"
