// The length-framed client: connecting, sending a frame in one of three modes, receiving one into a buffer,
// a file or a dynamic string, always calling the scheduler hook while it waits.
#include "pvtcpframe.h"

#include "pvclock.h"

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Hook run on every wait before the socket is polled; when it is null the default below runs
// instead, so the application can put its own scheduler step here.
void (*ZTAMTCP_pf_escalador)(void) = nullptr;

// Gives the hook's address so a caller can read or replace it through a pointer instead of naming
// the variable.
void (**ZTAMTCP_aponta_pf_escalador(void))(void) { return &ZTAMTCP_pf_escalador; }

void ZTAMTCP_escalador() { sched_yield(); }

namespace {

// Connection deadline handed to the socket service with the connect request.
constexpr int kPrazoConexao = 3;
// One deadline for a whole send: length header, payload, LF and the wait for the queue to drain
// all share it.
constexpr int kPrazoEnvio = 5;
constexpr int kPrazoDesconexao = 3;
// Chunk size for bytes read and dropped and for bytes written to a file; both use a stack array of
// this size.
constexpr int kPedaco = 512;

// How long one wait watches the socket before the hook runs again; the send queue (which no event reports
// empty) is looked at more often.
constexpr int kEsperaSocketMs = 10;
// Also the sleep length when no descriptor is found, since poll is then called with no descriptors
// and only times out.
constexpr int kEsperaFilaMs = 1;

// Deadlines are this value plus a timeout, and every loop compares against it before or after each
// attempt.
int agora() { return static_cast<int>(BIOSRTC_instante()); }

bool mesmo_endereco(const sockaddr_in &a, const sockaddr_in &b) {
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// True when fd's local address equals the record's and, if par is given, its peer matches too; a
// descriptor whose local address cannot be read, or is not an IPv4-sized address, never matches.
bool e_o_socket(int fd, const sockaddr_in &local, const sockaddr_in *par) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) != 0 || n != sizeof a || !mesmo_endereco(a, local)) {
        return false;
    }
    if (par == nullptr) return true;
    n = sizeof a;
    return getpeername(fd, reinterpret_cast<sockaddr *>(&a), &n) != 0 || mesmo_endereco(a, *par);
}

// The socket service keeps its descriptor to itself: the one to wait on is the descriptor whose local address
// (and peer, once connected) is the record's. The last one found is tried first. -1 when none is.
int descritor(ZSQT *z) {
    // Cached per thread, so one thread's lookup does not disturb another's; reset to -1 before
    // each fresh scan so a failed scan reports none.
    thread_local int ultimo = -1;
    sockaddr_in local{}, par{};
    if (ZSQT_pega_local(z, &local) != ZSQT_OK) return -1;
    // The peer is compared only when the service reports one and it is IPv4; before connecting,
    // the local address alone picks the descriptor.
    const sockaddr_in *p = ZSQT_pega_outrolado(z, &par) == ZSQT_OK && par.sin_family == AF_INET ? &par : nullptr;
    if (ultimo >= 0 && e_o_socket(ultimo, local, p)) return ultimo;
    ultimo = -1;
    DIR *d = opendir("/proc/self/fd");
    if (d == nullptr) return -1;
    while (const dirent *e = readdir(d)) {
        char *fim = nullptr;
        const long fd = std::strtol(e->d_name, &fim, 10);
        // Skips entries that are not wholly digits (such as "." and "..") and the directory's own
        // descriptor, which would otherwise be probed.
        if (fim == e->d_name || *fim != '\0' || fd == dirfd(d)) continue;
        if (e_o_socket(static_cast<int>(fd), local, p)) {
            ultimo = static_cast<int>(fd);
            break;
        }
    }
    closedir(d);
    return ultimo;
}

// Nothing happened yet: the hook runs (the application's, else the default), then the socket is watched a short
// while for what the operation waits for, so that the wait does not spin.
void espera(ZTAMTCP *t, short eventos, int ms = kEsperaSocketMs) {
    if (ZTAMTCP_pf_escalador != nullptr) ZTAMTCP_pf_escalador();
    else ZTAMTCP_escalador();
    // The descriptor is looked up on every wait, so a reconnect that changes it is picked up;
    // without a socket there is nothing to watch.
    pollfd p = {t->socket != nullptr ? descritor(t->socket) : -1, eventos, 0};
    if (p.fd < 0) p.events = 0;
    // With no descriptor, poll gets no array and zero entries, which makes it a plain sleep of
    // kEsperaFilaMs rather than a busy loop.
    poll(p.fd >= 0 ? &p : nullptr, p.fd >= 0 ? 1 : 0, p.fd >= 0 ? ms : kEsperaFilaMs);
}

// Storage for the socket service's control block: ZSQT_TAM_CTRL bytes on a 16-byte boundary, and
// ZTAMTCP_conecta checks the service's reported size fits before using it.
struct alignas(16) ArmazemCtrl {
    unsigned char bytes[ZSQT_TAM_CTRL];
};

// Safe to call more than once: each pointer is nulled after release, and conectado drops to 0
// whatever state the record was in.
void libera_conexao(ZTAMTCP *t) {
    if (t->socket != nullptr) {
        ZSQT_encerra(t->socket);
        // Deleted through the same type it was created with in ZTAMTCP_conecta, after the service
        // has closed it.
        delete reinterpret_cast<ArmazemCtrl *>(t->socket);
        t->socket = nullptr;
    }
    std::free(t->servidor);
    t->servidor = nullptr;
    t->conectado = 0;
}

// ---- Sending ----------------------------------------------------------------------------------------------

// All n bytes within the deadline: 0, 13 past the deadline, 14 on a send error.
int envia_tudo(ZTAMTCP *t, const void *dados, int n) {
    // ZSQT_OK from the service ends the send as complete; ZSQT_FEITO means part went out, counted
    // in enviados, and the loop waits for room before sending the rest; any other code is a send
    // error.
    const auto *p = static_cast<const uint8_t *>(dados);
    int feitos = 0;
    while (feitos < n) {
        // Checked before each attempt, so a deadline already passed sends nothing.
        if (agora() >= t->prazo) return ZTAMTCP_PRAZO_TX;
        int enviados = 0;
        const int r = ZSQT_envia_um_bloco(t->socket, p + feitos, n - feitos, &enviados);
        if (r == ZSQT_OK) return ZTAMTCP_OK;
        if (r != ZSQT_FEITO) return ZTAMTCP_ERRO_TX;
        feitos += enviados;
        if (feitos < n) espera(t, POLLOUT);
    }
    return ZTAMTCP_OK;
}

int espera_esvaziar(ZTAMTCP *t) {
    for (;;) {
        // ZSQT_OK means the queue is empty, ZSQT_FEITO that bytes are still queued; waits use
        // events 0 and the short 1 ms period because no poll event reports the queue empty.
        const int r = ZSQT_tx_vazio(t->socket);
        if (r == ZSQT_OK) return ZTAMTCP_OK;
        if (r != ZSQT_FEITO) return ZTAMTCP_ERRO_TX;
        if (agora() >= t->prazo) return ZTAMTCP_PRAZO_ESVAZIAR;
        espera(t, 0, kEsperaFilaMs);
    }
}

// ---- Receiving --------------------------------------------------------------------------------------------

// A receive error ends the connection.
int perdida(ZTAMTCP *t) {
    // Disconnecting here leaves the record with conectado 0 and no socket, so later calls answer
    // ZTAMTCP_DESCONECTADO until the caller reconnects.
    ZTAMTCP_desconecta(t);
    return ZTAMTCP_PERDIDA;
}

int le_byte(ZTAMTCP *t, uint8_t *c) {
    for (;;) {
        // Deadline checked before each try, so a timeout of 0 gives ZTAMTCP_PRAZO_RX without
        // reading anything.
        if (agora() >= t->prazo) return ZTAMTCP_PRAZO_RX;
        const int r = ZSQT_recebe_um_byte(t->socket, c);
        if (r == ZSQT_OK) return ZTAMTCP_OK;
        if (r != ZSQT_FEITO) return perdida(t);
        espera(t, POLLIN);
    }
}

// Up to n bytes (at least one) into buffer; *lidos the count.
int le_bloco(ZTAMTCP *t, void *buffer, int n, int *lidos) {
    for (;;) {
        const int r = ZSQT_recebe_um_bloco(t->socket, buffer, n, lidos);
        // ZSQT_OK with zero bytes and ZSQT_FEITO both mean nothing yet; unlike le_byte, one read
        // is tried before the deadline is checked.
        if (r == ZSQT_OK && *lidos > 0) return ZTAMTCP_OK;
        if (r != ZSQT_OK && r != ZSQT_FEITO) return perdida(t);
        if (agora() >= t->prazo) return ZTAMTCP_PRAZO_RX;
        espera(t, POLLIN);
    }
}

// Exactly n bytes into buffer (NULL: read and dropped).
int le_exatos(ZTAMTCP *t, uint8_t *buffer, int n) {
    uint8_t descarte[kPedaco];
    for (int feitos = 0; feitos < n;) {
        // Into the caller's buffer the whole remainder is asked for at once; when dropping, at
        // most kPedaco per read fits the stack array. Example: dropping 1300 bytes takes reads of
        // up to 512, 512, 276.
        const int quer = buffer != nullptr ? n - feitos : (n - feitos < kPedaco ? n - feitos : kPedaco);
        int lidos = 0;
        const int r = le_bloco(t, buffer != nullptr ? buffer + feitos : descarte, quer, &lidos);
        if (r != ZTAMTCP_OK) return r;
        feitos += lidos;
    }
    return ZTAMTCP_OK;
}

// The length of a mode 0 or 1 frame.
int le_comprimento(ZTAMTCP *t, int modo, long *n) {
    uint8_t c = 0;
    // Binary mode: two bytes, low byte first. Example: 0x2C then 0x01 give 0x2C + 0x01*256 = 300.
    if (modo == ZTAMTCP_MODO_BINARIO) {
        uint8_t b[2];
        for (uint8_t &x : b) {
            const int r = le_byte(t, &x);
            if (r != ZTAMTCP_OK) return r;
        }
        *n = b[0] | (b[1] << 8);
        return ZTAMTCP_OK;
    }
    *n = 0;
    // Digits mode: exactly five ASCII decimal digits, most significant first, so "00123" gives 123
    // and the range is 0 to 99999; any other byte ends the read with ZTAMTCP_DIGITO_INVALIDO,
    // leaving the rest of the frame unread.
    for (int i = 0; i < 5; ++i) {
        const int r = le_byte(t, &c);
        if (r != ZTAMTCP_OK) return r;
        if (c < '0' || c > '9') return ZTAMTCP_DIGITO_INVALIDO;
        *n = *n * 10 + (c - '0');
    }
    return ZTAMTCP_OK;
}

int confere(const ZTAMTCP *t, int modo) {
    // Shared first check of every public send and receive: a null record, one not connected or
    // without a socket all answer ZTAMTCP_DESCONECTADO.
    if (t == nullptr || !t->conectado || t->socket == nullptr) return ZTAMTCP_DESCONECTADO;
    if (modo < ZTAMTCP_MODO_BINARIO || modo > ZTAMTCP_MODO_LF) return ZTAMTCP_MODO_INVALIDO;
    return ZTAMTCP_OK;
}

// Receives one frame: *recebidos is zeroed first, so every failure leaves it 0; bytes past the
// buffer are read and dropped so the next frame starts clean, and that case answers
// ZTAMTCP_MAIOR_QUE_BUFFER with the kept bytes counted.
int recebe(ZTAMTCP *t, int modo, uint16_t *recebidos, void *buffer, int tamanho, int timeout) {
    uint16_t nada = 0;
    if (recebidos == nullptr) recebidos = &nada;
    *recebidos = 0;
    int r = confere(t, modo);
    if (r != ZTAMTCP_OK) return r;
    // A null buffer or negative size keeps nothing but still consumes the frame.
    if (tamanho < 0 || buffer == nullptr) tamanho = 0;
    // Capped because the count goes back in a uint16_t.
    if (tamanho > 0xFFFF) tamanho = 0xFFFF;
    auto *b = static_cast<uint8_t *>(buffer);
    t->prazo = agora() + timeout;
    // LF mode: bytes up to the first LF, which is consumed but not stored; the overflow flag only
    // matters if the line ended normally, otherwise the read error is returned.
    if (modo == ZTAMTCP_MODO_LF) {
        int guardados = 0;
        bool sobrou = false;
        for (;;) {
            uint8_t c = 0;
            r = le_byte(t, &c);
            if (r != ZTAMTCP_OK) break;
            if (c == '\n') break;
            if (guardados < tamanho) b[guardados++] = c;
            else sobrou = true;
        }
        *recebidos = static_cast<uint16_t>(guardados);
        return r == ZTAMTCP_OK && sobrou ? ZTAMTCP_MAIOR_QUE_BUFFER : r;
    }
    long n = 0;
    r = le_comprimento(t, modo, &n);
    if (r != ZTAMTCP_OK) return r;
    // Example: a 100-byte frame into a 60-byte buffer keeps 60, then 40 are read and dropped; a
    // 99999-digit frame gets at most 65535 kept.
    const int cabe = n > tamanho ? tamanho : static_cast<int>(n);
    r = le_exatos(t, b, cabe);
    if (r == ZTAMTCP_OK && n > cabe) r = le_exatos(t, nullptr, static_cast<int>(n - cabe));
    if (r != ZTAMTCP_OK) return r;
    *recebidos = static_cast<uint16_t>(cabe);
    return n > cabe ? ZTAMTCP_MAIOR_QUE_BUFFER : ZTAMTCP_OK;
}

}  // namespace

// A zero port means no forced source address.
ZTAMTCP *ZTAMTCP_cria(ZTAMTCP *t) { return ZTAMTCP_cria_com_port_forcado(t, 0); }

ZTAMTCP *ZTAMTCP_cria_com_port_forcado(ZTAMTCP *t, int porta) {
    if (t == nullptr) return nullptr;
    // Zeroing gives an empty ip, port 0, not connected and no local address.
    std::memset(t, 0, sizeof *t);
    // The source address is built only for a positive port and when the service reports an address
    // size; any failure (no memory, empty host address, parse error) leaves local null, so
    // connecting proceeds without a forced port.
    if (porta > 0 && ZSQT_tam_ender > 0) {
        char ip[16];
        ZSQT_endereco_local(ip);
        void *local = std::calloc(1, static_cast<size_t>(ZSQT_tam_ender));
        if (local != nullptr && ip[0] != '\0' && ZSQT_inet_addr(local, ip, porta) == 0) {
            t->local = local;
        } else {
            std::free(local);
        }
    }
    return t;
}

// Disconnects (which frees the socket and server address) and then the forced local address;
// answers what ZTAMTCP_desconecta answers, which is 0.
int ZTAMTCP_destroi(ZTAMTCP *t) {
    if (t == nullptr) return 0;
    const int r = ZTAMTCP_desconecta(t);
    std::free(t->local);
    t->local = nullptr;
    return r;
}

void ZTAMTCP_muda_ip(ZTAMTCP *t, const char *ip) {
    // Ignored while connected, so the address in use cannot change under an open connection.
    if (t == nullptr || ip == nullptr || t->conectado) return;
    uint8_t e[ZSQT_TAM_ENDER];
    if (std::strlen(ip) >= sizeof t->ip || ZSQT_inet_addr(e, ip, 0) != 0) return;
    std::strcpy(t->ip, ip);
}

void ZTAMTCP_muda_port(ZTAMTCP *t, int porta) {
    if (t == nullptr || t->conectado) return;
    // Truncated to 16 bits: 70000 becomes 4464.
    t->porta = static_cast<uint16_t>(porta);
}

// Already connected answers ZTAMTCP_OK without a new connection; every failure after allocation
// goes through libera_conexao, so the record ends disconnected with no socket.
int ZTAMTCP_conecta(ZTAMTCP *t) {
    if (t == nullptr) return ZTAMTCP_DESCONECTADO;
    if (t->conectado) return ZTAMTCP_OK;
    if (ZSQT_tam_ender <= 0 || ZSQT_tam_ctrl <= 0 || ZSQT_tam_ctrl > ZSQT_TAM_CTRL) return ZTAMTCP_SEM_TAMANHOS;
    t->servidor = std::calloc(1, static_cast<size_t>(ZSQT_tam_ender));
    if (t->servidor == nullptr) return ZTAMTCP_SEM_MEMORIA_ENDERECO;
    auto *armazem = new (std::nothrow) ArmazemCtrl();
    if (armazem == nullptr) {
        libera_conexao(t);
        return ZTAMTCP_SEM_MEMORIA_SOCKET;
    }
    t->socket = reinterpret_cast<ZSQT *>(armazem);
    int r = ZTAMTCP_OK;
    // Each step runs only if the previous succeeded; the server address is parsed from ip and
    // porta only now, so an ip rejected earlier shows here as ZTAMTCP_IP_INVALIDO.
    if (ZSQT_inicializa(t->socket) != 0) r = ZTAMTCP_FALHA_INICIALIZA;
    else if (ZSQT_inet_addr(t->servidor, t->ip, t->porta) != 0) r = ZTAMTCP_IP_INVALIDO;
    else if (ZSQT_dispara_conexao(t->socket, t->servidor, kPrazoConexao, t->local) != 0) r = ZTAMTCP_NAO_DISPAROU;
    // ZSQT_OK means still in progress: wait for writability and ask again; ZSQT_FEITO ends the
    // loop; the remaining codes map to refused, deadline or other.
    while (r == ZTAMTCP_OK) {
        const int v = ZSQT_ve_se_conectou(t->socket);
        if (v == ZSQT_OK) {
            espera(t, POLLOUT);
            continue;
        }
        if (v == ZSQT_FEITO) {
            // A refused connection shows as connected with an error pending.
            if (ZSQT_continua_conectado(t->socket) != ZSQT_OK) r = ZTAMTCP_RECUSADA;
            break;
        }
        r = v == ZSQT_ERRO ? ZTAMTCP_RECUSADA : v == ZSQT_PRAZO ? ZTAMTCP_PRAZO_CONEXAO : ZTAMTCP_CONEXAO_OUTRO;
    }
    if (r != ZTAMTCP_OK) {
        libera_conexao(t);
        return r;
    }
    t->conectado = 1;
    return ZTAMTCP_OK;
}

int ZTAMTCP_desconecta(ZTAMTCP *t) {
    if (t == nullptr) return 0;
    // The graceful close is waited for only when it was started; ZSQT_OK from the check means it
    // is still going. Resources are released in every case.
    if (t->conectado && t->socket != nullptr && ZSQT_dispara_desconexao(t->socket, kPrazoDesconexao) == 0) {
        while (ZSQT_ve_se_desconectou(t->socket) == ZSQT_OK) espera(t, POLLIN);
    }
    libera_conexao(t);
    return 0;
}

int ZTAMTCP_modo_so_envia(ZTAMTCP *t, int modo, const void *dados, int tamanho) {
    const int c = confere(t, modo);
    if (c != ZTAMTCP_OK) return c;
    // A negative size, or null data with a positive size, sends an empty frame instead.
    if (tamanho < 0 || (dados == nullptr && tamanho > 0)) tamanho = 0;
    // A length the frame cannot carry would reach the peer as another length.
    if ((modo == ZTAMTCP_MODO_BINARIO && tamanho > 0xFFFF) || (modo == ZTAMTCP_MODO_DIGITOS && tamanho > 99999)) {
        return ZTAMTCP_ERRO_TX;
    }
    // Deadline set only after the checks, so refused calls put nothing on the line.
    t->prazo = agora() + kPrazoEnvio;
    int r = ZTAMTCP_OK;
    if (modo == ZTAMTCP_MODO_BINARIO) {
        // Low byte first: 300 goes out as 0x2C, 0x01.
        const uint8_t n[2] = {static_cast<uint8_t>(tamanho & 0xFF), static_cast<uint8_t>(tamanho >> 8)};
        r = envia_tudo(t, n, 2);
    } else if (modo == ZTAMTCP_MODO_DIGITOS) {
        char n[12];
        // Zero-padded to five digits: 123 becomes "00123"; the size check above keeps it to five,
        // so only those are sent.
        std::snprintf(n, sizeof n, "%05d", tamanho);
        r = envia_tudo(t, n, 5);
    }
    if (r == ZTAMTCP_OK) r = envia_tudo(t, dados, tamanho);
    // LF mode has no header: payload then LF, so the receiver stops at the first LF in the
    // payload.
    if (r == ZTAMTCP_OK && modo == ZTAMTCP_MODO_LF) r = envia_tudo(t, "\n", 1);
    // Success only once the service reports its queue empty, under the same send deadline.
    if (r == ZTAMTCP_OK) r = espera_esvaziar(t);
    return r;
}

int ZTAMTCP_modo_x_so_recebe(ZTAMTCP *t, int modo, uint16_t *recebidos, void *buffer, int tamanho, int timeout) {
    return recebe(t, modo, recebidos, buffer, tamanho, timeout);
}

int ZTAMTCP_modo_x_envia_e_recebe(ZTAMTCP *t, int modo, const void *dados, int tamanho, uint16_t *recebidos,
                                  void *buffer, int tamanho_buffer, int timeout) {
    // Cleared first so a send failure, which never reaches recebe, still leaves the count 0.
    if (recebidos != nullptr) *recebidos = 0;
    const int r = ZTAMTCP_modo_so_envia(t, modo, dados, tamanho);
    if (r != ZTAMTCP_OK) return r;
    return recebe(t, modo, recebidos, buffer, tamanho_buffer, timeout);
}

int ZTAMTCP_modo_recebe_em_arq(ZTAMTCP *t, int modo, const char *caminho, int timeout) {
    int r = confere(t, modo);
    if (r != ZTAMTCP_OK) return r;
    // Opened and truncated before anything is read, so a timeout or read error leaves an empty or
    // partial file.
    FILE *f = caminho != nullptr ? std::fopen(caminho, "wb") : nullptr;
    if (f == nullptr) return ZTAMTCP_ERRO_ARQUIVO;
    t->prazo = agora() + timeout;
    if (modo == ZTAMTCP_MODO_LF) {
        for (;;) {
            uint8_t c = 0;
            r = le_byte(t, &c);
            if (r != ZTAMTCP_OK || c == '\n') break;
            if (std::fputc(c, f) == EOF) {
                r = ZTAMTCP_ERRO_ARQUIVO;
                break;
            }
        }
    } else {
        long n = 0;
        r = le_comprimento(t, modo, &n);
        uint8_t pedaco[kPedaco];
        // Writes each block as it arrives, up to kPedaco at a time; a write failure ends the loop
        // with ZTAMTCP_ERRO_ARQUIVO, while a read failure ends it with that read's code.
        while (r == ZTAMTCP_OK && n > 0) {
            int lidos = 0;
            r = le_bloco(t, pedaco, n < kPedaco ? static_cast<int>(n) : kPedaco, &lidos);
            if (r != ZTAMTCP_OK) break;
            if (std::fwrite(pedaco, 1, static_cast<size_t>(lidos), f) != static_cast<size_t>(lidos)) {
                r = ZTAMTCP_ERRO_ARQUIVO;
            }
            n -= lidos;
        }
    }
    // A close failure is reported only when nothing else failed first.
    if (std::fclose(f) != 0 && r == ZTAMTCP_OK) r = ZTAMTCP_ERRO_ARQUIVO;
    return r;
}

int ZTAMTCP_so_envia(ZTAMTCP *t, const void *dados, int tamanho) {
    return ZTAMTCP_modo_so_envia(t, ZTAMTCP_MODO_BINARIO, dados, tamanho);
}

int ZTAMTCP_x_so_recebe(ZTAMTCP *t, uint16_t *recebidos, void *buffer, int tamanho, int timeout) {
    return recebe(t, ZTAMTCP_MODO_BINARIO, recebidos, buffer, tamanho, timeout);
}

int ZTAMTCP_x_envia_e_recebe(ZTAMTCP *t, const void *dados, int tamanho, uint16_t *recebidos, void *buffer,
                             int tamanho_buffer, int timeout) {
    return ZTAMTCP_modo_x_envia_e_recebe(t, ZTAMTCP_MODO_BINARIO, dados, tamanho, recebidos, buffer,
                                         tamanho_buffer, timeout);
}

int ZTAMTCP_recebe_em_arq(ZTAMTCP *t, const char *caminho, int timeout) {
    return ZTAMTCP_modo_recebe_em_arq(t, ZTAMTCP_MODO_BINARIO, caminho, timeout);
}

int ZTAMTCP_so_recebe(ZTAMTCP *t, void *buffer, int tamanho, int timeout) {
    auto *b = static_cast<uint8_t *>(buffer);
    uint16_t recebidos = 0;
    // Buffer layout: the first two bytes hold the kept count, low byte first, and the payload
    // starts at b + 2 with tamanho - 2 bytes of room. Example: tamanho 5 and a 6-byte frame keep 3
    // bytes, b[0] = 3, answer ZTAMTCP_MAIOR_QUE_BUFFER. With tamanho 2 or less the whole frame is
    // dropped.
    const int r = recebe(t, ZTAMTCP_MODO_BINARIO, &recebidos, b != nullptr && tamanho > 2 ? b + 2 : nullptr,
                         tamanho - 2, timeout);
    if (b != nullptr && tamanho >= 2) {
        b[0] = static_cast<uint8_t>(recebidos & 0xFF);
        b[1] = static_cast<uint8_t>(recebidos >> 8);
    }
    return r;
}

int ZTAMTCP_envia_e_recebe(ZTAMTCP *t, const void *dados, int tamanho, void *buffer, int tamanho_buffer,
                           int timeout) {
    const int r = ZTAMTCP_so_envia(t, dados, tamanho);
    if (r != ZTAMTCP_OK) {
        // On a failed send the count bytes read 0, as a failed receive would leave them.
        if (buffer != nullptr && tamanho_buffer >= 2) std::memset(buffer, 0, 2);
        return r;
    }
    return ZTAMTCP_so_recebe(t, buffer, tamanho_buffer, timeout);
}

int ZTAMTCP_strdinam_so_envia(ZTAMTCP *t, STRDINAM *s) {
    // Mode only passes confere; the string is framed by its NUL instead of a length header.
    const int c = confere(t, ZTAMTCP_MODO_BINARIO);
    if (c != ZTAMTCP_OK) return c;
    const char *texto = STRDINAM_str(s);
    t->prazo = agora() + kPrazoEnvio;
    // strlen + 1 sends the terminating NUL too, which is what ends the receive at the other side.
    const int r = envia_tudo(t, texto, static_cast<int>(std::strlen(texto)) + 1);
    return r == ZTAMTCP_OK ? espera_esvaziar(t) : r;
}

int ZTAMTCP_strdinam_so_recebe(ZTAMTCP *t, STRDINAM *s, int timeout) {
    const int c = confere(t, ZTAMTCP_MODO_BINARIO);
    if (c != ZTAMTCP_OK) return c;
    t->prazo = agora() + timeout;
    // Bytes are appended to whatever s already holds until a NUL, which is not stored; on a
    // timeout the bytes read so far stay appended.
    for (;;) {
        uint8_t b = 0;
        const int r = le_byte(t, &b);
        if (r != ZTAMTCP_OK) return r;
        if (b == '\0') return ZTAMTCP_OK;
        STRDINAM_putc(s, b);
    }
}

int ZTAMTCP_strdinam_envia_e_recebe(ZTAMTCP *t, STRDINAM *envia, STRDINAM *recebe, int timeout) {
    const int r = ZTAMTCP_strdinam_so_envia(t, envia);
    return r != ZTAMTCP_OK ? r : ZTAMTCP_strdinam_so_recebe(t, recebe, timeout);
}
