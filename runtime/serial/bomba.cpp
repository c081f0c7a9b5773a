// The transfer pump: receiving into the rings or to the hooks, flushing the transmit rings, flow control, and
// serving the ports through the caller's select sets.
#include "pvserial.h"
#include "serial_internal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "pvselect.h"

namespace pvserial {

namespace {

// The largest single read, and the size of the stack buffer used for it.
constexpr int kLeitura = 256;

// bomba returns at once while g_na_bomba is set, so a per-port call made by a hook during a pump
// does not start a nested pump. g_no_especial guards recebe_nos_ganchos the same way, including
// when it is reached through SERIPC_tratou_select, outside bomba.
bool g_na_bomba = false;
bool g_no_especial = false;

int linhas_de_fluxo(uint8_t fluxo) {
    // Maps the SERIPC_FLUXO bits to modem-line masks. With both bits set it yields TIOCM_RTS |
    // TIOCM_DTR.
    return ((fluxo & SERIPC_FLUXO_RTS) != 0 ? TIOCM_RTS : 0) | ((fluxo & SERIPC_FLUXO_DTR) != 0 ? TIOCM_DTR : 0);
}

// Stores what fits; the receive ring past the high mark drops the flow-control lines.
int guarda(int porta, const uint8_t *bytes, int n) {
    auto &rx = aneis(porta).rx;
    // Bytes beyond the free space are dropped and not counted. Example: 10 free and n 30 stores 10
    // and returns 10.
    n = std::min(n, SERIPC_TAM_RX - rx.conta);
    for (int i = 0; i < n; ++i) {
        rx.dados[rx.escrita] = bytes[i];
        rx.escrita = (rx.escrita + 1) % SERIPC_TAM_RX;
    }
    rx.conta += n;
    const uint8_t fluxo = SERIPC_tab_portas[porta].fluxo;
    // The lines drop only when something was stored, flow control is on and the count is above
    // kRxLimiteAlto. le_byte raises them again at kRxLimiteBaixo.
    if (n > 0 && fluxo != 0 && rx.conta > kRxLimiteAlto) muda_linhas(porta, linhas_de_fluxo(fluxo), false);
    return n;
}

int recebe_no_anel(int porta) {
    const int conta = aneis(porta).rx.conta;
    // A full ring reads nothing, so the bytes stay in the device.
    if (conta >= SERIPC_TAM_RX) return 0;
    uint8_t buffer[kLeitura];
    // Reads at most the free space, capped at kLeitura, so guarda keeps every byte read.
    const ssize_t lidos = read(SERIPC_tab_portas[porta].descritor, buffer,
                               static_cast<size_t>(std::min(SERIPC_TAM_RX - conta, kLeitura)));
    // End of file and errors both count as 0 bytes moved.
    if (lidos <= 0) return 0;
    return guarda(porta, buffer, static_cast<int>(lidos));
}

// Every byte goes to the hooks, with the lock released around them. When a hook ends the special treatment,
// the rest of the bytes read go to the ring; when the port was closed meanwhile, they go with it.
int recebe_nos_ganchos(int porta) {
    // Re-entry returns 0 without reading anything.
    if (g_no_especial) return 0;
    uint8_t buffer[kLeitura];
    const ssize_t lidos = read(SERIPC_tab_portas[porta].descritor, buffer, sizeof buffer);
    if (lidos <= 0) return 0;
    // Set before the first hook runs, so a nested call for any port reads nothing.
    g_no_especial = true;
    // The descriptor is remembered so that a port a hook reopened, with a different descriptor,
    // also ends the loop.
    const int fd = SERIPC_tab_portas[porta].descritor;
    for (ssize_t i = 0; i < lidos; ++i) {
        // The entry is read again on each byte because a hook may change it while the lock is
        // released.
        const SERIPC_PORTA &p = SERIPC_tab_portas[porta];
        if (p.aberta == 0 || p.descritor != fd) break;
        if (p.especial == 0) {
            // Every byte not yet handed out, from i on, goes to the ring.
            guarda(porta, buffer + i, static_cast<int>(lidos - i));
            break;
        }
        // The code and byte are copied before unlocking, since the entry may change during the
        // hooks.
        const int codigo = p.especial;
        const int byte = buffer[i];
        Destrava solta;
        // Destrava releases the lock for the rest of this iteration. SERIPC_trata_byte_recebido
        // runs only when SERIPC_tratou_byte_rec1 answers 0.
        if (SERIPC_tratou_byte_rec1(codigo, byte) == 0) SERIPC_trata_byte_recebido(codigo, byte);
    }
    g_no_especial = false;
    // Returns every byte read, including those dropped or given to hooks, so a pass counts them as
    // received.
    return static_cast<int>(lidos);
}

bool quer_ler(int porta) {
    // A port under special treatment is always read, because its bytes go to the hooks rather than
    // the ring.
    return SERIPC_tab_portas[porta].especial != 0 || aneis(porta).rx.conta < SERIPC_TAM_RX;
}

bool quer_escrever(int porta) {
    return aneis(porta).tx.conta > 0;
}

// One pass over the ports that a zero-timeout wait finds ready.
void bomba_por_espera() {
    pollfd fds[SERIPC_PORTAS];
    int portas[SERIPC_PORTAS];
    nfds_t n = 0;
    // Port 0 is skipped here and in every other loop over ports in this file.
    for (int porta = 1; porta < SERIPC_PORTAS; ++porta) {
        if (!utilizavel(porta)) continue;
        short eventos = 0;
        if (quer_ler(porta)) eventos |= POLLIN;
        if (quer_escrever(porta)) eventos |= POLLOUT;
        if (eventos == 0) continue;
        fds[n] = pollfd{SERIPC_tab_portas[porta].descritor, eventos, 0};
        portas[n++] = porta;
    }
    // The zero timeout never blocks. Having nothing ready, or a poll failure, ends the pass.
    if (n == 0 || poll(fds, n, 0) <= 0) return;
    for (nfds_t i = 0; i < n; ++i) {
        const int porta = portas[i];
        // A hook may have closed or reopened the port in the meantime.
        if (!utilizavel(porta) || SERIPC_tab_portas[porta].descritor != fds[i].fd) continue;
        if ((fds[i].revents & POLLIN) != 0) recebe(porta);
        // usable is checked again because recebe may have run hooks that closed the port.
        if ((fds[i].revents & POLLOUT) != 0 && utilizavel(porta)) descarrega_tx(porta);
    }
}

void bomba_por_passadas() {
    bool recebeu = true;
    // Runs full passes, flushing each port before reading it, and ends only after a pass in which
    // no port received anything.
    while (recebeu) {
        recebeu = false;
        for (int porta = 1; porta < SERIPC_PORTAS; ++porta) {
            if (!utilizavel(porta)) continue;
            descarrega_tx(porta);
            if (utilizavel(porta) && recebe(porta) > 0) recebeu = true;
        }
    }
}

bool no_conjunto(const ZSELECT_UMCONJ &conj, int fd) {
    // The same test as ZSELECT_UMCONJ_pendente, done inline on the caller's set.
    return conj.maior >= 0 && fd >= 0 && fd < ZSELECT_MAX_DESCRITOR && ((conj.bits[fd / 8] >> (fd % 8)) & 1) != 0;
}

void inclui(ZSELECT_UMCONJ &conj, int fd) {
    // A descriptor outside the set's range is left out, so that port is not waited on.
    if (fd < 0 || fd >= ZSELECT_MAX_DESCRITOR) return;
    conj.bits[fd / 8] = static_cast<uint8_t>(conj.bits[fd / 8] | (1u << (fd % 8)));
    if (fd > conj.maior) conj.maior = fd;
}

}  // namespace

int recebe(int porta) {
    return SERIPC_tab_portas[porta].especial != 0 ? recebe_nos_ganchos(porta) : recebe_no_anel(porta);
}

int descarrega_tx(int porta) {
    auto &tx = aneis(porta).tx;
    int escritos = 0;
    while (tx.conta > 0) {
        // A wrapped ring is written in two pieces. Example: size 8, leitura 6 and conta 4 write 2
        // bytes, then 2 from the start; a partial write advances by what was written.
        const int trecho = std::min(tx.conta, SERIPC_TAM_TX - tx.leitura);
        const ssize_t w = write(SERIPC_tab_portas[porta].descritor, tx.dados + tx.leitura, static_cast<size_t>(trecho));
        // A failed or refused write stops the flush, and the rest stays queued.
        if (w <= 0) break;
        tx.leitura = (tx.leitura + static_cast<int>(w)) % SERIPC_TAM_TX;
        tx.conta -= static_cast<int>(w);
        escritos += static_cast<int>(w);
    }
    // esvazia runs only once everything has been written.
    if (tx.conta == 0) tx.esvazia();
    return escritos;
}

void bomba() {
    if (g_na_bomba) return;
    g_na_bomba = true;
    // SERIPC_SELECT_PROPRIO selects a single poll pass over the ready ports; otherwise passes
    // repeat while data arrives.
    if ((SERIPC_flags_select & SERIPC_SELECT_PROPRIO) != 0) {
        bomba_por_espera();
    } else {
        bomba_por_passadas();
    }
    g_na_bomba = false;
}

void bomba_se_permitida() {
    // SERIPC_SEM_BOMBA turns off the pump that per-port calls run first. SERIPC_escalador still
    // calls bomba directly.
    if ((SERIPC_flags_select & SERIPC_SEM_BOMBA) == 0) bomba();
}

}  // namespace pvserial

using namespace pvserial;

void SERIPC_escalador(void) {
    Trava trava;
    bomba();
}

void SERIPC_monta_select(struct ZSELECT *sel) {
    if (sel == nullptr) return;
    Trava trava;
    for (int porta = 1; porta < SERIPC_PORTAS; ++porta) {
        if (!utilizavel(porta)) continue;
        const int fd = SERIPC_tab_portas[porta].descritor;
        // Adds to the caller's read and write sets without clearing them, so the caller's own
        // descriptors stay. Nothing is added to the error set.
        if (quer_ler(porta)) inclui(sel->conj[0], fd);
        if (quer_escrever(porta)) inclui(sel->conj[1], fd);
    }
}

int SERIPC_tratou_select(struct ZSELECT *sel) {
    if (sel == nullptr) return 0;
    Trava trava;
    int movidos = 0;
    // Stops once the ready count is spent. Each set in which a port is found ready lowers the
    // count by one.
    for (int porta = 1; porta < SERIPC_PORTAS && sel->prontos > 0; ++porta) {
        if (!utilizavel(porta)) continue;
        const int fd = SERIPC_tab_portas[porta].descritor;
        if (no_conjunto(sel->conj[0], fd)) {
            --sel->prontos;
            movidos += recebe(porta);
        }
        // Checked again because the receive may have spent the count or a hook may have closed the
        // port.
        if (sel->prontos > 0 && utilizavel(porta) && no_conjunto(sel->conj[1], fd)) {
            --sel->prontos;
            movidos += descarrega_tx(porta);
        }
    }
    // Answers 1 when any byte moved, not the number moved.
    return movidos != 0 ? 1 : 0;
}
