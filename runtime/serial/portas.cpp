// The port table, the lock, and the device work: opening with the port's settings, closing, modem lines.
#include "pvserial.h"
#include "serial_internal.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Every entry starts closed with ajustes_salvos 255, speed index 7 (B9600 in velocidade's table),
// stop code 3 (two stop bits), parity 0 (none) and 8 bits. Only proibida, irq_dada and the legacy
// address differ between entries.
#define PORTA(proibida, irq_dada, io) \
    { proibida, 0, irq_dada, 0, 255, 0, 7, 3, 0, 8, 0, 0, 0, io, 0, 0, 0, {}, {} }

// Port 0 is prohibited, so abre refuses it. Ports 1 to 6 are usable and map to /dev/ttyS0 to
// /dev/ttyS5.
SERIPC_PORTA SERIPC_tab_portas[SERIPC_PORTAS] = {
    PORTA(1, 0, 0x3F8), PORTA(0, 1, 0x3F8), PORTA(0, 1, 0x2F8), PORTA(0, 1, 0x3E8),
    PORTA(0, 1, 0x2E8), PORTA(0, 1, 0x2B8), PORTA(0, 1, 0x2D8),
};
#undef PORTA

// Highest valid port number: 7 entries give 6.
int SERIPC_max_portas = SERIPC_PORTAS - 1;
int SERIPC_flags_select = 0;

namespace pvserial {

namespace {

// A default-type mutex, so it is not recursive. Code that holds it must not construct a second
// Trava; Destrava releases it around hooks instead.
pthread_mutex_t g_trava = PTHREAD_MUTEX_INITIALIZER;
// One pair of rings per port, indexed by port number. As a static array it starts zeroed.
Aneis g_aneis[SERIPC_PORTAS];

// Maps the port's speed index to a termios constant and clamps any index past the end. For
// example, 7 gives B9600, 12 gives B230400, and 200 also gives B230400.
speed_t velocidade(uint8_t indice) {
    static constexpr speed_t kVelocidades[] = {B75,   B150,  B300,   B600,   B1200,   B2400,  B4800,
                                               B9600, B19200, B38400, B57600, B115200, B230400};
    constexpr uint8_t kUltima = sizeof kVelocidades / sizeof kVelocidades[0] - 1;
    return kVelocidades[indice > kUltima ? kUltima : indice];
}

// Any size other than 6, 7 or 8 falls to CS5, so 5 and 9 both give five-bit characters.
tcflag_t tamanho_do_caractere(uint8_t bits) {
    switch (bits) {
        case 6: return CS6;
        case 7: return CS7;
        case 8: return CS8;
        default: return CS5;
    }
}

// Raw bytes at the port's speed, size, stop bits and parity; reads return at once.
termios ajustes_da_porta(const SERIPC_PORTA &p, const termios &encontrados) {
    // Starts from the device's current settings, so every flag not touched below stays as found.
    termios t = encontrados;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_iflag |= IGNPAR;
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // With VMIN and VTIME both 0, read returns what is already there, or 0 bytes at once.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // CLOCAL makes the device ignore the modem lines for open and read, and CREAD turns the
    // receiver on.
    t.c_cflag |= CLOCAL | CREAD;

    cfsetispeed(&t, velocidade(p.velocidade));
    cfsetospeed(&t, velocidade(p.velocidade));
    // Clears the size, stop and parity bits first, so bits left over from the found settings
    // cannot combine with the new ones.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD);
    t.c_cflag |= tamanho_do_caractere(p.bits);
    if (p.stop == 3) t.c_cflag |= CSTOPB;
    // Parity code 1 is odd and 2 is even; any other code leaves parity off and input checking
    // cleared.
    if (p.paridade == 1 || p.paridade == 2) {
        t.c_cflag |= PARENB;
        if (p.paridade == 1) t.c_cflag |= PARODD;
        t.c_iflag |= INPCK | ISTRIP;
    } else {
        t.c_iflag &= ~static_cast<tcflag_t>(INPCK | ISTRIP);
    }
    return t;
}

}  // namespace

Trava::Trava() {
    pthread_mutex_lock(&g_trava);
}

Trava::~Trava() {
    pthread_mutex_unlock(&g_trava);
}

// The inverse of Trava: it unlocks on construction and relocks on destruction. It must only be
// used while the caller holds the lock.
Destrava::Destrava() {
    pthread_mutex_unlock(&g_trava);
}

Destrava::~Destrava() {
    pthread_mutex_lock(&g_trava);
}

// No bounds check: callers pass a port already checked with porta_valida.
Aneis &aneis(int porta) {
    return g_aneis[porta];
}

bool porta_valida(int porta) {
    return porta >= 0 && porta < SERIPC_PORTAS;
}

bool utilizavel(int porta) {
    return porta_valida(porta) && SERIPC_tab_portas[porta].aberta != 0;
}

// Refuses a prohibited or already open port. Any failed step closes the descriptor and leaves the
// entry untouched.
bool abre(int porta) {
    SERIPC_PORTA &p = SERIPC_tab_portas[porta];
    if (p.proibida != 0 || p.aberta != 0) return false;
    // The device number is the port number minus 1, so port 3 opens /dev/ttyS2.
    std::snprintf(p.dispositivo, sizeof p.dispositivo, "/dev/ttyS%d", porta - 1);
    // O_NONBLOCK keeps open and later reads from waiting on the device.
    const int fd = open(p.dispositivo, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    termios encontrados;
    if (tcgetattr(fd, &encontrados) != 0) {
        close(fd);
        return false;
    }
    const termios novos = ajustes_da_porta(p, encontrados);
    // A device that refuses the settings would run with others than the caller asked for.
    if (tcsetattr(fd, TCSANOW, &novos) != 0) {
        close(fd);
        return false;
    }
    // Keeps the settings found, not the new ones, so fecha can restore the device as it was.
    p.ajustes = encontrados;
    p.ajustes_salvos = 1;
    p.descritor = fd;
    p.aberta = 1;
    aneis(porta).rx.esvazia();
    aneis(porta).tx.esvazia();
    p.erro = 0;
    levanta_fluxo(porta);
    // The hook runs last, with the port already marked open, because the lock is released around it.
    limpa_rx(porta);
    // Re-reads the flag because the hook ran without the lock and may have changed the port
    // through the layer.
    return SERIPC_tab_portas[porta].aberta != 0;
}

void fecha(int porta) {
    SERIPC_PORTA &p = SERIPC_tab_portas[porta];
    if (p.aberta == 0) return;
    // Unsent output is discarded, not drained, before the found settings are restored.
    tcflush(p.descritor, TCOFLUSH);
    tcsetattr(p.descritor, TCSANOW, &p.ajustes);
    close(p.descritor);
    p.aberta = 0;
    p.descritor = 0;
}

// On failure returns -1 and keeps the cached line word. On success it refreshes the cache.
int le_linhas(int porta) {
    SERIPC_PORTA &p = SERIPC_tab_portas[porta];
    int linhas = 0;
    if (ioctl(p.descritor, TIOCMGET, &linhas) != 0) return -1;
    p.linhas = static_cast<uint32_t>(linhas);
    return linhas;
}

void muda_linhas(int porta, int linhas, bool ativa) {
    SERIPC_PORTA &p = SERIPC_tab_portas[porta];
    // An empty mask touches nothing.
    if (linhas == 0) return;
    // RTS goes through the whole line word, read afresh so that the other lines keep their state.
    if ((linhas & TIOCM_RTS) != 0) {
        const int atuais = le_linhas(porta);
        // If the lines cannot be read, the cached word stands in as the base for TIOCMSET.
        int palavra = atuais >= 0 ? atuais : static_cast<int>(p.linhas);
        palavra = ativa ? (palavra | TIOCM_RTS) : (palavra & ~TIOCM_RTS);
        if (ioctl(p.descritor, TIOCMSET, &palavra) == 0) p.linhas = static_cast<uint32_t>(palavra);
    }
    if ((linhas & TIOCM_DTR) != 0) {
        int bit = TIOCM_DTR;
        // TIOCMBIS and TIOCMBIC change only the DTR bit. The cached word follows only when the
        // ioctl succeeds.
        if (ioctl(p.descritor, ativa ? TIOCMBIS : TIOCMBIC, &bit) == 0) {
            p.linhas = ativa ? (p.linhas | TIOCM_DTR) : (p.linhas & ~static_cast<uint32_t>(TIOCM_DTR));
        }
    }
}

// For example, fluxo 0x03 raises RTS and DTR, while fluxo 0 gives mask 0 and does nothing.
void levanta_fluxo(int porta) {
    const uint8_t fluxo = SERIPC_tab_portas[porta].fluxo;
    int linhas = 0;
    if ((fluxo & SERIPC_FLUXO_RTS) != 0) linhas |= TIOCM_RTS;
    if ((fluxo & SERIPC_FLUXO_DTR) != 0) linhas |= TIOCM_DTR;
    muda_linhas(porta, linhas, true);
}

void limpa_rx(int porta) {
    aneis(porta).rx.esvazia();
    // The ring is emptied while the lock is held. The lock is then released for the hook and
    // retaken when solta is destroyed.
    Destrava solta;
    SERIPC_limpa_aux_rx(porta);
}

}  // namespace pvserial
